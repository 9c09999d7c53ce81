/*
 * Drives the serializer against real files, each time in a new temporary folder, with a small
 * two-field record. Saving is checked in two halves, because Save only accepts the record while
 * Flush tells whether it reached the disk. The unhappy paths are judged by what the folder holds
 * and what was logged, besides the empty result that Load gives back.
 */
#include "core/data_serializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "support/temp_folder.h"

using Halvane::Serialization::JsonDataSerializer;
using Platform::FieldVisitor;
using Platform::LogCapture;
using Platform::LogLevel;
namespace Files = Platform::Files;

namespace {

struct Basket {
  std::int32_t m_count = 2;
  std::vector<std::string> m_items{"milk"};
  bool operator==(const Basket&) const = default;
  void Reflect(FieldVisitor& f) {
    f("m_count", m_count);
    f("m_items", m_items);
  }
};

}  // namespace

TEST(JsonDataSerializer, SavesCompactJsonAndLoadsItBack) {
  TestSupport::TempFolder folder;
  const std::string path = folder.File("basket.txt");
  JsonDataSerializer serializer;
  EXPECT_FALSE(serializer.Exists(path));

  Basket basket{5, {"eggs", ""}};
  ASSERT_TRUE(serializer.Save(basket, path));
  EXPECT_TRUE(serializer.Exists(path));
  EXPECT_EQ(Files::ReadText(path), "{\"m_count\":5,\"m_items\":[\"eggs\",\"\"]}");
  EXPECT_EQ(serializer.Load<Basket>(path), basket);

  serializer.Delete(path);
  EXPECT_FALSE(serializer.Exists(path));
  serializer.Delete(path);  // a missing file is not an error
  EXPECT_TRUE(serializer.Flush());
  EXPECT_EQ(folder.Listing(), "");
}

TEST(JsonDataSerializer, NoFileGivesNoRecordAndTouchesNothing) {
  TestSupport::TempFolder folder;
  JsonDataSerializer serializer;
  LogCapture log;
  EXPECT_EQ(serializer.Load<Basket>(folder.File("basket.txt")), std::nullopt);
  EXPECT_EQ(folder.Listing(), "");
  EXPECT_TRUE(log.Entries().empty());
}

// A file that holds no readable record is kept aside, byte for byte, before anything can
// write over it.
TEST(JsonDataSerializer, AnUnreadableFileIsKeptAsideAndGivesNoRecord) {
  // In turn: an empty file, a record cut off inside a key, text that is not JSON, valid JSON that
  // is an array instead of an object, and the right key with a string where a number belongs.
  const char* const contents[] = {"", "{\"m_count\":5,\"m_ite", "garbage\x01", "[5]",
                                  "{\"m_count\":\"five\"}"};
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    TestSupport::TempFolder folder;
    const std::string path = folder.File("basket.txt");
    ASSERT_TRUE(Files::WriteText(path, content));

    JsonDataSerializer serializer;
    LogCapture log;
    EXPECT_EQ(serializer.Load<Basket>(path), std::nullopt);
    // The listing has one entry, so the file was moved and not copied. A new folder on each pass
    // keeps the first free name at plain ".damaged".
    EXPECT_EQ(folder.Listing(), "basket.txt.damaged");
    EXPECT_EQ(Files::ReadText(path + ".damaged"), content);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "unreadable data file " + path + " kept as " + path + ".damaged"));
  }
}

// Saves are written in the background: a failure is logged there, Flush reports it, and the
// serializer stops showing the record that never reached the disk.
TEST(JsonDataSerializer, AFailedSaveReportsIt) {
  TestSupport::TempFolder folder;
  const std::string path = folder.File("missing/basket.txt");
  JsonDataSerializer serializer;
  LogCapture log;
  Basket basket;
  EXPECT_TRUE(serializer.Save(basket, path));
  EXPECT_FALSE(serializer.Flush());
  EXPECT_TRUE(log.Contains(
      LogLevel::Error,
      "could not write " + path + " (create temporary file): No such file or directory"));
  EXPECT_FALSE(serializer.Exists(path));
  EXPECT_EQ(serializer.Load<Basket>(path), std::nullopt);
  // A failure is reported by one Flush only; the next starts with a clear result.
  EXPECT_TRUE(serializer.Flush());
}
