/*
 * Exercises the file functions against a real temporary folder, so that results come from the file
 * system itself. It covers joining paths, reading and writing, deleting and moving, and the choice
 * of the persistent data folder. A fault hook makes a write stop at a chosen step, which shows
 * that the old file survives each of them. The hook and the environment variables are shared by
 * the whole process, so two small guard types put them back when a test ends.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/temp_folder.h"

namespace Files = Platform::Files;
using TestSupport::TempFolder;

namespace {

// Clears the write fault hook whatever the test does.
struct FaultHookGuard {
  // A failed ASSERT returns from the test at once, and the hook holds references to locals of the
  // loop. Without this it would stay set and refer to variables that are gone.
  ~FaultHookGuard() { Files::SetWriteFaultHook(nullptr); }
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old value is copied into a string because the text getenv returns may change or vanish
    // with the setenv below.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // An empty m_old means the variable did not exist, which is not the same as an empty value, so
  // it is removed again and not set to "".
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* m_name;
  std::optional<std::string> m_old;
};

}  // namespace

TEST(Files, JoinUsesOneSeparator) {
  EXPECT_EQ(Files::Join("/data", "ptddata.txt"), "/data/ptddata.txt");
  EXPECT_EQ(Files::Join("/data/", "ptddata.txt"), "/data/ptddata.txt");
  EXPECT_EQ(Files::Join("", "ptddata.txt"), "ptddata.txt");
}

TEST(Files, TextAndBytesComeBackAsWritten) {
  TempFolder folder;
  const std::string text = folder.File("a.txt");
  // The two escaped bytes are one letter in UTF-8. The second escape ends at 'n' because that is
  // no hex digit.
  ASSERT_TRUE(Files::WriteText(text, "{\"k\":\"gr\xC3\xBCn\"}"));
  EXPECT_EQ(Files::ReadText(text), "{\"k\":\"gr\xC3\xBCn\"}");  // first byte '{': no BOM

  // A shorter write replaces the whole file.
  ASSERT_TRUE(Files::WriteText(text, "{}"));
  EXPECT_EQ(Files::ReadText(text), "{}");
  ASSERT_TRUE(Files::WriteText(text, ""));
  EXPECT_EQ(Files::ReadText(text), "");

  // The zero byte and the line feed would expose a write that stops at a terminator or translates
  // line ends.
  const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 0x00, 0xFF, 0x0A};
  const std::string image = folder.File("icon.png");
  ASSERT_TRUE(Files::WriteBytes(image, bytes));
  EXPECT_EQ(Files::ReadBytes(image), bytes);
  const std::vector<std::uint8_t> cached{'H', 'V', 0x01};
  ASSERT_TRUE(Files::WriteBytes(image, cached, Files::Durability::Unsynced));
  EXPECT_EQ(Files::ReadBytes(image), cached);

  EXPECT_EQ(folder.Listing(), "a.txt icon.png");  // no temporary files left behind
}

TEST(Files, ExistenceOfFilesAndFolders) {
  TempFolder folder;
  const std::string file = folder.File("f.txt");
  const std::string nested = folder.File("crosspromo/deeper");
  ASSERT_TRUE(Files::WriteText(file, "x"));
  // The parent folder does not exist either, so both levels are made by one call.
  ASSERT_TRUE(Files::CreateDirectory(nested));
  EXPECT_TRUE(Files::CreateDirectory(nested));  // already there

  EXPECT_TRUE(Files::FileExists(file));
  EXPECT_FALSE(Files::DirectoryExists(file));
  EXPECT_TRUE(Files::DirectoryExists(nested));
  EXPECT_FALSE(Files::FileExists(nested));
  EXPECT_FALSE(Files::FileExists(folder.File("missing")));
  EXPECT_FALSE(Files::DirectoryExists(folder.File("missing")));
  // A missing file gives no value, while an existing empty file gives an empty string, as tested
  // above.
  EXPECT_EQ(Files::ReadText(folder.File("missing")), std::nullopt);
  EXPECT_EQ(Files::ReadText(nested), std::nullopt);
}

TEST(Files, DeleteAndMove) {
  TempFolder folder;
  const std::string a = folder.File("a.txt");
  const std::string b = folder.File("b.txt");
  ASSERT_TRUE(Files::WriteText(a, "first"));
  ASSERT_TRUE(Files::WriteText(b, "second"));

  EXPECT_TRUE(Files::Move(a, b));  // replaces b
  EXPECT_FALSE(Files::FileExists(a));
  EXPECT_EQ(Files::ReadText(b), "first");
  EXPECT_FALSE(Files::Move(a, b));  // nothing to move

  EXPECT_TRUE(Files::Delete(b));
  EXPECT_FALSE(Files::FileExists(b));
  EXPECT_TRUE(Files::Delete(b));  // a missing file is not an error
}

// Whatever step of a write fails, the old file keeps its content and nothing else is left.
TEST(Files, AFailedWriteLeavesTheOldFileIntact) {
  FaultHookGuard guard;
  const Files::WriteStep steps[] = {Files::WriteStep::CreateTemp, Files::WriteStep::WriteData,
                                    Files::WriteStep::Sync, Files::WriteStep::Replace};
  for (const Files::Durability durability :
       {Files::Durability::Synced, Files::Durability::Unsynced})
    for (const Files::WriteStep failing : steps) {
      // One number names both loop values: the durability counts in tens, the step in units.
      SCOPED_TRACE(static_cast<int>(failing) + 10 * static_cast<int>(durability));
      TempFolder folder;
      const std::string path = folder.File("ptddata.txt");
      ASSERT_TRUE(Files::WriteText(path, "{\"m_soundVolume\":1.0}"));

      std::vector<Files::WriteStep> reached;
      Files::SetWriteFaultHook([&](Files::WriteStep step) {
        // The step is recorded before it is refused, so the last entry is the one that failed. An
        // entry after it would mean that the write went on.
        reached.push_back(step);
        return step != failing;
      });
      Platform::LogCapture log;
      const std::string_view newer = "{\"m_soundVolume\":0.5,\"m_sceneData\":[]}";
      EXPECT_FALSE(Files::WriteBytes(
          path, {reinterpret_cast<const std::uint8_t*>(newer.data()), newer.size()}, durability));
      Files::SetWriteFaultHook(nullptr);

      // This holds for Unsynced writes too: the Sync step is still announced to the hook, and
      // refusing it fails the write.
      EXPECT_EQ(reached.back(), failing);
      EXPECT_EQ(Files::ReadText(path), "{\"m_soundVolume\":1.0}");
      EXPECT_EQ(folder.Listing(), "ptddata.txt");
      EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
    }
}

TEST(Files, WritesThatTheSystemRefusesReportFailure) {
  TempFolder folder;
  // Writing does not create missing parent folders.
  EXPECT_FALSE(Files::WriteText(folder.File("no/such/folder/a.txt"), "x"));

  // A folder where the file should go: the rename fails and the folder stays.
  const std::string blocked = folder.File("blocked");
  ASSERT_TRUE(Files::CreateDirectory(blocked));
  EXPECT_FALSE(Files::WriteText(blocked, "x"));
  EXPECT_TRUE(Files::DirectoryExists(blocked));
  // Delete is for files: it refuses a folder even when that is empty.
  EXPECT_FALSE(Files::Delete(blocked));
  EXPECT_EQ(folder.Listing(), "blocked");
}

TEST(Files, PersistentDataFolder) {
  {
    // Each variable lives in its own block, so the first value is restored before the second case
    // sets another.
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/xdg");
    EXPECT_EQ(Files::DefaultPersistentDataPath(), "/srv/xdg/quillfern-supermarket");
  }
  {
    // A relative path does not count, so the result is built from HOME instead.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
    ScopedEnv home("HOME", "/home/child");
    EXPECT_EQ(Files::DefaultPersistentDataPath(), "/home/child/.local/share/quillfern-supermarket");
  }

  TempFolder folder;
  const std::string data = folder.File("data");
  Files::SetPersistentDataPath(data);
  EXPECT_EQ(Files::PersistentDataPath(), data);
  EXPECT_TRUE(Files::DirectoryExists(data));  // created when set
}
