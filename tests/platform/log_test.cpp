/*
 * Checks that a LogCapture records the lines logged during its lifetime, with level and exact
 * text, and that captures can be nested.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <optional>

using Platform::LogCapture;
using Platform::LogLevel;

TEST(LogCapture, RecordsEachLineWithItsLevelAndExactText) {
  LogCapture capture;
  Platform::Log::Info("ptd data doesnt exist, create new");
  // The braces show that the text is not treated as a format string.
  Platform::Log::Error("format text {} {:d} stays as it is");

  ASSERT_EQ(capture.Entries().size(), 2u);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "ptd data doesnt exist, create new"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "format text {} {:d} stays as it is"));
  // Exact text and level, not a part of it or another level.
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "ptd data doesnt exist, create new"));
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "ptd data doesnt exist"));
  EXPECT_EQ(capture.CountAt(LogLevel::Error), 1u);
}

TEST(LogCapture, SeesOnlyWhatIsLoggedWhileItIsAlive) {
  Platform::Log::Info("before");
  LogCapture outer;
  {
    // The optional lets the inner capture end at a chosen point. The outer one must hold "both"
    // exactly once and go on recording after the inner one has gone.
    std::optional<LogCapture> inner(std::in_place);
    Platform::Log::Info("both");
    inner.reset();
  }
  Platform::Log::Info("after");

  EXPECT_FALSE(outer.Contains(LogLevel::Info, "before"));
  EXPECT_EQ(outer.Count(LogLevel::Info, "both"), 1u);
  EXPECT_TRUE(outer.Contains(LogLevel::Info, "after"));
  outer.Clear();
  EXPECT_TRUE(outer.Entries().empty());
}
