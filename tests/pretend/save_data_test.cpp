/*
 * Tests the key-value save records and the persister that keeps them in ptddata.txt. The record
 * tests work on a SaveObjectData alone. The persister tests go through Start, which loads or
 * creates the file in the fixture's temporary folder, so a second Start in one test reads what the
 * first one saved. A scene has to be selected with SetSceneData before GetObjectData finds
 * anything, and object records reach the file through SaveAll.
 */
#include "pretend/save_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/persister_set.h"
#include "platform/files.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "pretend/ptd_persister.h"
#include "support/temp_folder.h"

using namespace Halvane::Pretend;
using Platform::LogCapture;
using Platform::LogLevel;
namespace Files = Platform::Files;

namespace {

// Flattens the pairs to "key=value" in stored order, so one comparison covers order, duplicates
// and the spelling of the keys.
std::vector<std::string> Keys(const SaveObjectData& data) {
  std::vector<std::string> keys;
  for (const KVData& pair : data.kv) keys.push_back(pair.k + "=" + pair.v);
  return keys;
}

}  // namespace

TEST(SaveObjectDataTest, PairsByKeyIgnoringCase) {
  SaveObjectData data("item");
  data.AddPair(KVData("x", 12));
  data.AddPair(KVData("parent", "cart"));
  data.InsertPair(KVData("X", -3));       // replaces in place
  data.AddPair(KVData("parent", "bag"));  // a second pair of the key
  // InsertPair under "X" found "x" and changed only its value, keeping the place and the old
  // spelling; AddPair appended without looking for an existing key.
  EXPECT_EQ(Keys(data), (std::vector<std::string>{"x=-3", "parent=cart", "parent=bag"}));

  std::string text;
  EXPECT_TRUE(data.TryGetString("PARENT", text));
  EXPECT_EQ(text, "cart");
  EXPECT_EQ(data.GetStrings("parent"), (std::vector<std::string>{"cart", "bag"}));
  // A miss also overwrites the output: the "cart" read before becomes empty.
  EXPECT_FALSE(data.TryGetString("missing", text));
  EXPECT_EQ(text, "");

  // Only the first pair of the key goes, so "bag" stays; dropping both takes two calls.
  data.RemovePair("parent");
  EXPECT_EQ(Keys(data), (std::vector<std::string>{"x=-3", "parent=bag"}));

  data.AddPairWithValue("pool_release0", "a");
  data.AddPairWithValue("pool_release0", "A");  // equal ignoring case: already there
  data.AddPairWithValue("pool_release0", "b");
  EXPECT_EQ(data.GetStrings("pool_release0"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(data.RemovePairWithValue("pool_release0", "b"));
  EXPECT_FALSE(data.RemovePairWithValue("pool_release0", "b"));
  KVData found;
  EXPECT_TRUE(data.TryGetPairWithValue("pool_release0", "a", found));
  // The three left are x=-3, parent=bag and pool_release0=a.
  EXPECT_EQ(data.Count(), 3);
  data.Clear();
  EXPECT_EQ(data.Count(), 0);
}

TEST(SaveObjectDataTest, TryGetIntReadsOnlyWholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  // The whole text must be one number with at most one sign and no spaces, within 32 bits:
  // 2147483648 is one past the largest and fails.
  const std::vector<Case> cases = {
      {"12", true, 12},         {"-3", true, -3},
      {"+7", true, 7},          {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"12.5", false, 0},
      {"", false, 0},           {" 1", false, 0},
      {"1 ", false, 0},         {"x", false, 0},
      {"+-5", false, 0},
  };
  for (const Case& c : cases) {
    SaveObjectData data("o");
    data.AddPair(KVData("k", std::string(c.text)));
    // 99 is a value no case expects, which shows that a failed parse writes 0 instead of leaving
    // the output alone.
    std::int32_t value = 99;
    EXPECT_EQ(data.TryGetInt("k", value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // A missing key differs from unreadable text: the output becomes -1, not 0.
  std::int32_t value = 99;
  EXPECT_FALSE(SaveObjectData("o").TryGetInt("k", value));
  EXPECT_EQ(value, -1);
}

class PtdPersisterTest : public ::testing::Test {
 protected:
  // Has to run before any Start, since the persister's file path lies in this folder.
  void SetUp() override { Files::SetPersistentDataPath(m_folder.Path()); }

  // One start of the application: the persister loads (or creates) its file.
  struct Start {
    // Declared before the set, which is handed a pointer to it, so the persister is built first
    // and destroyed last.
    PtdPersister persister;
    Halvane::Serialization::PersisterSet set;
    Start() { set.InitPersisters({&persister}); }
  };

  TestSupport::TempFolder m_folder;
};

TEST_F(PtdPersisterTest, FirstStartWritesTheDefaults) {
  LogCapture log;
  Start start;
  EXPECT_EQ(start.persister.GetPath(), m_folder.File("ptddata.txt"));
  // The exact text fixes the names and order of the members. The file is there right after
  // InitPersisters, without a SaveAll, and the temporary record has no place in it.
  EXPECT_EQ(Files::ReadText(m_folder.File("ptddata.txt")),
            "{\"m_soundVolume\":1.0,\"m_sceneData\":[],"
            "\"m_records\":{\"id\":\"rec\",\"kv\":[]},"
            "\"m_processedRecords\":{\"id\":\"processed_rec\",\"kv\":[]}}");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ptd data doesnt exist, create new"));
  EXPECT_EQ(start.persister.GetTemp().id, "temporary");
}

TEST_F(PtdPersisterTest, SceneEntriesAreSelectedIgnoringCase) {
  Start start;
  PtdPersister& p = start.persister;
  EXPECT_EQ(p.GetObjectData("a"), nullptr);  // nothing selected yet
  p.SetSceneData("Aisle");
  p.SetObjectData(std::make_shared<SaveObjectData>("apple"));
  // Finds the entry made for "Aisle" instead of adding another, so the count below stays at one.
  p.SetSceneData("AISLE");
  ASSERT_NE(p.GetObjectData("apple"), nullptr);
  EXPECT_EQ(p.GetObjectData("Apple"), nullptr);  // object ids compare exactly
  EXPECT_EQ(p.Data().m_sceneData.size(), 1u);
  // A first visit adds an empty entry, in memory only until the next save.
  p.SetSceneData("Cashier");
  EXPECT_EQ(p.Data().m_sceneData.size(), 2u);
  EXPECT_EQ(Files::ReadText(p.GetPath()).value_or("").find("Cashier"), std::string::npos);

  // With two entries of one scene, the last one is selected; the first record of an id is
  // the one handed out.
  p.Data().m_sceneData.emplace_back("aisle");
  auto first = std::make_shared<SaveObjectData>("pear");
  // Moves the selection from Cashier to the entry just appended. The older Aisle entry still holds
  // apple but is no longer consulted, which is why apple is not found below.
  p.SetSceneData("Aisle");
  p.SetObjectData(first);
  p.SetObjectData(std::make_shared<SaveObjectData>("pear"));
  EXPECT_EQ(p.GetObjectData("pear"), first);
  EXPECT_EQ(p.GetObjectData("apple"), nullptr);
  p.ClearSaveables();
  EXPECT_EQ(p.GetObjectData("pear"), nullptr);
}

TEST_F(PtdPersisterTest, RecordsLastTemporaryOnesDoNot) {
  {
    // The inner block ends the first start before the second one loads the file.
    Start first;
    first.persister.SetSceneData("Aisle");
    auto apple = std::make_shared<SaveObjectData>("apple");
    apple->InsertPair(KVData("x", 12));
    first.persister.SetObjectData(apple);
    first.persister.GetRecord().InsertPair(KVData("taps", 3));
    first.persister.GetTemp().InsertPair(KVData("visit", 1));
    first.persister.SetSoundVolume(0.25f);
    first.set.SaveAll();
  }
  Start second;
  PtdPersister& p = second.persister;
  EXPECT_FLOAT_EQ(p.SoundVolume(), 0.25f);
  std::int32_t value = 0;
  EXPECT_TRUE(p.GetRecord().TryGetInt("taps", value));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(p.GetTemp().Count(), 0);
  p.SetSceneData("aisle");
  ASSERT_NE(p.GetObjectData("apple"), nullptr);
  EXPECT_TRUE(p.GetObjectData("apple")->TryGetInt("x", value));
  EXPECT_EQ(value, 12);

  // Empties the scene entries and the lasting record, but keeps that record's id and the sound
  // volume.
  p.FlushSaveObjects();
  EXPECT_TRUE(p.Data().m_sceneData.empty());
  EXPECT_EQ(p.GetRecord().Count(), 0);
  EXPECT_EQ(p.GetRecord().id, "rec");
  EXPECT_FLOAT_EQ(p.SoundVolume(), 0.25f);
  // The scene that was selected keeps taking records after the flush.
  p.SetObjectData(std::make_shared<SaveObjectData>("pear"));
  EXPECT_NE(p.GetObjectData("pear"), nullptr);
}

TEST_F(PtdPersisterTest, ADamagedFileIsKeptAsideAndTheDefaultsLoad) {
  // The text breaks off inside the first scene entry, after a readable volume of 0.5. The volume
  // must still load as 1, because nothing is taken over from a file that is only partly readable.
  Files::WriteText(m_folder.File("ptddata.txt"), "{\"m_soundVolume\":0.5,\"m_sceneData\":[{");
  LogCapture log;
  Start start;
  EXPECT_FLOAT_EQ(start.persister.SoundVolume(), 1.f);
  EXPECT_TRUE(start.persister.Data().m_sceneData.empty());
  EXPECT_NE(m_folder.Listing().find("ptddata.txt.damaged"), std::string::npos)
      << m_folder.Listing();
}
