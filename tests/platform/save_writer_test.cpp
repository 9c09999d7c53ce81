#include "platform/save_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "support/temp_folder.h"

namespace Files = Platform::Files;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SaveWriter;
using TestSupport::TempFolder;

namespace {

// Holds the writer's thread at the start of its writes until released, and counts them.
class WriteGate {
 public:
  WriteGate() {
    Files::SetWriteFaultHook([this](Files::WriteStep step) {
      if (step != Files::WriteStep::CreateTemp) return true;
      std::unique_lock lock(m_mutex);
      ++m_started;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_open; });
      return true;
    });
  }
  ~WriteGate() {
    Open();
    Files::SetWriteFaultHook(nullptr);
  }
  // Waits until `count` writes have begun.
  void WaitForStarted(int count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_started >= count; });
  }
  void Open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  int Started() {
    std::lock_guard lock(m_mutex);
    return m_started;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_started = 0;
  bool m_open = false;
};

// The file as the disk has it, past what Files knows of queued work.
std::string OnDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return in ? text.str() : "<none>";
}

std::string Generation(int n) { return "{\"m_generation\":" + std::to_string(n) + "}"; }

}  // namespace

// Saves that pile up behind a slow write cost one more write, of the newest content; other
// paths are not folded into it.
TEST(SaveWriter, QueuedWritesOfAPathCoalesceToTheNewest) {
  TempFolder folder;
  const std::string cart = folder.File("cart.txt");
  const std::string shelf = folder.File("shelf.txt");
  WriteGate gate;
  {
    SaveWriter writer;
    writer.Write(cart, Generation(0));
    gate.WaitForStarted(1);  // generation 0 is under way and held
    for (int n = 1; n <= 50; ++n) writer.Write(cart, Generation(n));
    writer.Write(shelf, "shelf");
    gate.Open();
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(gate.Started(), 3);  // cart 0, cart 50, shelf
  }
  EXPECT_EQ(Files::ReadText(cart), Generation(50));
  EXPECT_EQ(Files::ReadText(shelf), "shelf");
  EXPECT_EQ(folder.Listing(), "cart.txt shelf.txt");
}

// Until the disk has it, Pending answers with what the file is going to be: queued or under
// way, written or deleted, always the newest.
TEST(SaveWriter, PendingShowsWhatTheFileIsAboutToBe) {
  TempFolder folder;
  const std::string path = folder.File("cart.txt");
  ASSERT_TRUE(Files::WriteText(path, "old"));
  WriteGate gate;
  SaveWriter writer;
  EXPECT_EQ(writer.Pending(path), std::nullopt);

  writer.Write(path, "first");
  gate.WaitForStarted(1);
  ASSERT_TRUE(writer.Pending(path));
  EXPECT_EQ(writer.Pending(path)->content, "first");  // under way
  EXPECT_EQ(OnDisk(path), "old");
  EXPECT_EQ(Files::ReadText(path), "first");

  writer.Write(path, "second");
  EXPECT_EQ(writer.Pending(path)->content, "second");  // queued behind it
  writer.Delete(path);
  ASSERT_TRUE(writer.Pending(path));
  EXPECT_FALSE(writer.Pending(path)->exists);
  EXPECT_FALSE(Files::FileExists(path));
  EXPECT_EQ(Files::ReadText(path), std::nullopt);
  writer.Write(path, "third");
  EXPECT_TRUE(Files::FileExists(path));
  EXPECT_EQ(Files::ReadBytes(path), (std::vector<std::uint8_t>{'t', 'h', 'i', 'r', 'd'}));
  EXPECT_TRUE(writer.Pending(path)->exists);
  EXPECT_EQ(writer.Pending(path)->content, "third");

  gate.Open();
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(writer.Pending(path), std::nullopt);
  EXPECT_EQ(OnDisk(path), "third");

  writer.Delete(path);
  EXPECT_TRUE(writer.Flush());
  EXPECT_FALSE(Files::FileExists(path));
  EXPECT_EQ(folder.Listing(), "");
}

// Ending the writer finishes what was queued: nothing handed over is lost on a normal exit.
TEST(SaveWriter, DestroyingItFinishesTheQueuedWork) {
  TempFolder folder;
  WriteGate gate;
  std::thread opener;
  {
    SaveWriter writer;
    writer.Write(folder.File("file0.txt"), "held");
    gate.WaitForStarted(1);
    for (int n = 1; n < 10; ++n)
      writer.Write(folder.File("file" + std::to_string(n) + ".txt"), Generation(n));
    writer.Delete(folder.File("file9.txt"));
    // The held write goes on once the destructor is waiting for it.
    opener = std::thread([&gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gate.Open();
    });
  }
  opener.join();
  EXPECT_EQ(Files::ReadText(folder.File("file0.txt")), "held");
  for (int n = 1; n < 9; ++n) {
    EXPECT_EQ(Files::ReadText(folder.File("file" + std::to_string(n) + ".txt")), Generation(n));
  }
  EXPECT_FALSE(Files::FileExists(folder.File("file9.txt")));
}

// A write that cannot be done is logged as a synchronous one would be, leaves the old file
// and no litter, and makes the next Flush (only that one) report it.
TEST(SaveWriter, AFailedWriteIsLoggedAndReportedByFlush) {
  TempFolder folder;
  const std::string notAFolder = folder.Write("plain.txt", "a file, not a folder");
  struct Case {
    const char* what;
    std::string path;
    std::string log;
  };
  const Case cases[] = {
      {"missing folder", folder.File("missing/cart.txt"),
       "could not write " + folder.File("missing/cart.txt") +
           " (create temporary file): No such file or directory"},
      {"a file as the folder", notAFolder + "/cart.txt",
       "could not write " + notAFolder + "/cart.txt (create temporary file): Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    SaveWriter writer;
    writer.Write(c.path, "x");
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.log));
    EXPECT_EQ(writer.Pending(c.path), std::nullopt);
    EXPECT_TRUE(writer.Flush());  // reported once
  }

  // A sync that fails keeps the old content.
  const std::string cart = folder.File("cart.txt");
  ASSERT_TRUE(Files::WriteText(cart, "old"));
  Files::SetWriteFaultHook([](Files::WriteStep step) { return step != Files::WriteStep::Sync; });
  {
    LogCapture log;
    SaveWriter writer;
    writer.Write(cart, "new");
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "could not write " + cart + " (sync): Input/output error"));
  }
  Files::SetWriteFaultHook(nullptr);
  EXPECT_EQ(Files::ReadText(cart), "old");
  EXPECT_EQ(folder.Listing(), "cart.txt plain.txt");
}

// The caller keeps saving and reading while the thread writes: every read sees the newest
// content handed over, and the disk ends with the last one.
TEST(SaveWriter, SavingAndReadingWhileItWrites) {
  TempFolder folder;
  const std::string paths[] = {folder.File("a.txt"), folder.File("b.txt"), folder.File("c.txt")};
  SaveWriter writer;
  for (int n = 0; n < 600; ++n) {
    const std::string& path = paths[n % 3];
    writer.Write(path, Generation(n));
    const auto pending = writer.Pending(path);
    const auto read = pending ? pending->content : Files::ReadText(path).value_or("");
    ASSERT_EQ(read, Generation(n));
    if (n % 100 == 99) {
      EXPECT_TRUE(writer.Flush());
    }
  }
  EXPECT_TRUE(writer.Flush());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Files::ReadText(paths[i]), Generation(597 + i));
  }
  EXPECT_EQ(folder.Listing(), "a.txt b.txt c.txt");
}

// A write, deletion or move through Files of a file the writer has work on happens after that
// work, as it would have if the save had been written at once.
TEST(SaveWriter, FilesOwnChangesOfABusyFileComeAfterItsWork) {
  TempFolder folder;
  const std::string path = folder.File("cart.txt");
  const std::string aside = folder.File("cart.txt.damaged");
  struct Change {
    const char* what;
    std::function<bool()> change;
    std::string cart, aside;
  };
  const Change changes[] = {
      {"write", [&] { return Files::WriteText(path, "mine"); }, "mine", "<none>"},
      {"delete", [&] { return Files::Delete(path); }, "<none>", "<none>"},
      {"move", [&] { return Files::Move(path, aside); }, "<none>", "queued"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Files::Delete(aside);
    WriteGate gate;
    SaveWriter writer;
    writer.Write(path, "held");
    gate.WaitForStarted(1);
    writer.Write(path, "queued");
    std::thread opener([&gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gate.Open();
    });
    EXPECT_TRUE(c.change());
    opener.join();
    EXPECT_EQ(writer.Pending(path), std::nullopt);
    EXPECT_EQ(OnDisk(path), c.cart);
    EXPECT_EQ(OnDisk(aside), c.aside);
  }
}
