// A saved file the game cannot use is never lost: one it cannot read stays as it is, and a
// damaged one goes aside under a name no earlier copy has.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/persister_set.h"
#include "periphery/rate_game.h"
#include "platform/files.h"
#include "platform/log.h"
#include "support/temp_folder.h"

namespace {

namespace Files = Platform::Files;
namespace fs = std::filesystem;
using Halvane::Serialization::JsonDataSerializer;
using Halvane::Serialization::PersisterSet;
using RateGameSystem::RatePersister;

const std::string kProgress = R"({"m_stopRateGame":false,"m_counter":3})";

void WriteRaw(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string Raw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SavedFilesKept : public ::testing::Test {
 protected:
  void SetUp() override { Files::SetPersistentDataPath(folder.Path()); }
  void TearDown() override { Files::SetReadFaultHook({}); }

  // One start: load, change the record, save, finish writing.
  void StartChangeAndSave(std::int32_t counter, std::int32_t* loaded = nullptr) {
    RatePersister persister;
    PersisterSet set;
    set.InitPersisters({&persister});
    if (loaded) *loaded = persister.RateGameCount();
    persister.SetRateGameCount(counter);
    set.SaveAll();
    set.Serializer().Flush();
  }

  std::string Path() const { return folder.File(RatePersister::filename); }

  TestSupport::TempFolder folder;
};

TEST_F(SavedFilesKept, AFileThatCannotBeReadIsLeftAloneAndTheGamePlaysOnDefaults) {
  for (const int error : {EACCES, EMFILE, ENFILE, EIO}) {
    SCOPED_TRACE(error);
    WriteRaw(Path(), kProgress);
    Files::SetReadFaultHook(
        [this, error](const std::string& path) { return path == Path() ? error : 0; });
    {
      Platform::LogCapture log;
      std::int32_t loaded = -1;
      StartChangeAndSave(9, &loaded);
      EXPECT_EQ(loaded, 0);  // the defaults, in memory
      EXPECT_GE(log.CountAt(Platform::LogLevel::Error), 1u);
    }
    EXPECT_EQ(Raw(Path()), kProgress);
    EXPECT_FALSE(fs::exists(JsonDataSerializer::DamagedPath(Path())));
    // Readable again at the next start: the progress is all there.
    Files::SetReadFaultHook({});
    std::int32_t loaded = -1;
    StartChangeAndSave(4, &loaded);
    EXPECT_EQ(loaded, 3);
    fs::remove(Path());
  }
}

TEST_F(SavedFilesKept, AFolderInPlaceOfTheFileIsLeftAlone) {
  fs::create_directory(Path());
  WriteRaw(Path() + "/inside", "x");
  StartChangeAndSave(9);
  EXPECT_TRUE(fs::is_directory(Path()));
  EXPECT_EQ(Raw(Path() + "/inside"), "x");
  EXPECT_FALSE(fs::exists(JsonDataSerializer::DamagedPath(Path())));
}

TEST_F(SavedFilesKept, DamagedCopiesNeverReplaceEarlierOnesAndStopAtTheCap) {
  // What sits at the first names: an earlier copy, a folder, a link to elsewhere.
  const std::string earlier = JsonDataSerializer::DamagedPath(Path(), 1);
  WriteRaw(earlier, "earlier damage");
  fs::create_directory(JsonDataSerializer::DamagedPath(Path(), 2));
  fs::create_symlink(folder.File("elsewhere"), JsonDataSerializer::DamagedPath(Path(), 3));
  for (int copy = 4; copy <= JsonDataSerializer::kMaxDamagedCopies; ++copy) {
    const std::string damage = "damage " + std::to_string(copy);
    WriteRaw(Path(), damage);
    std::int32_t loaded = -1;
    StartChangeAndSave(7, &loaded);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(Raw(JsonDataSerializer::DamagedPath(Path(), copy)), damage);
    EXPECT_EQ(Raw(Path()), R"({"m_stopRateGame":false,"m_counter":7})");
  }
  EXPECT_EQ(Raw(earlier), "earlier damage");
  EXPECT_TRUE(fs::is_directory(JsonDataSerializer::DamagedPath(Path(), 2)));
  EXPECT_FALSE(fs::exists(folder.File("elsewhere")));
  // Every name taken: the damaged file stays where it is, and is not written over.
  WriteRaw(Path(), "one damage too many");
  StartChangeAndSave(8);
  EXPECT_EQ(Raw(Path()), "one damage too many");
  EXPECT_FALSE(fs::exists(
      JsonDataSerializer::DamagedPath(Path(), JsonDataSerializer::kMaxDamagedCopies + 1)));
}

}  // namespace
