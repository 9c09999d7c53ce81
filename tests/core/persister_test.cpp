/*
 * Checks how persisters load, default and save their records through a PersisterSet, on real files
 * below a temporary data folder. Creating a Start runs the whole start-up, so a restart is played
 * by creating another one over the same folder. Handing persisters to the set first initialises
 * them, which reads the file or writes the defaults, and then starts them; later changes reach the
 * disk through SaveAll.
 */
#include "core/persister.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/persister_set.h"
#include "platform/files.h"
#include "platform/log.h"
#include "support/temp_folder.h"

using namespace Halvane::Serialization;
using Platform::FieldVisitor;
using Platform::LogCapture;
using Platform::LogLevel;
namespace Files = Platform::Files;

namespace {

struct Shelf {
  std::string m_name;
  float m_height = 0.f;
  bool operator==(const Shelf&) const = default;
  void Reflect(FieldVisitor& f) {
    f("m_name", m_name);
    f("m_height", m_height);
  }
};

struct CartData {
  float m_volume = 1.f;
  std::int32_t m_visits = 0;
  std::vector<Shelf> m_shelves;
  std::string m_lastScene = "Menu";
  bool operator==(const CartData&) const = default;
  void Reflect(FieldVisitor& f) {
    f("m_volume", m_volume);
    f("m_visits", m_visits);
    f("m_shelves", m_shelves);
    f("m_lastScene", m_lastScene);
  }
};

constexpr const char* kMissingLog = "ptd data doesnt exist, create new";
// The exact text of a default CartData: members in the order of Reflect, no spaces, and a whole
// float still written with its decimal, as 1.0.
constexpr const char* kDefaultsText =
    "{\"m_volume\":1.0,\"m_visits\":0,\"m_shelves\":[],\"m_lastScene\":\"Menu\"}";

class CartPersister : public Persister<CartData> {
 public:
  CartPersister() : Persister("cartdata.txt", kMissingLog) {}
};

class OtherPersister : public Persister<Shelf> {
 public:
  OtherPersister() : Persister("shelf.txt") {}
};

// Notes the calls of the set without touching a file. The list is held by reference, so it must
// outlive the persister.
class RecordingPersister : public IPersister {
 public:
  RecordingPersister(std::string name, std::vector<std::string>& calls)
      : m_name(std::move(name)), m_calls(calls) {}
  void Save(IDataSerializer&) override { m_calls.push_back(m_name + " Save"); }
  void Reset(IDataSerializer&) override { m_calls.push_back(m_name + " Reset"); }
  void Init(IDataSerializer&) override { m_calls.push_back(m_name + " Init"); }
  void StartPersister(PersisterSet& persisters) override {
    m_calls.push_back(m_name + " Start");
    started = &persisters;
  }
  PersisterSet* started = nullptr;

 private:
  std::string m_name;
  std::vector<std::string>& m_calls;
};

// A start of the application: a fresh set with fresh persisters, as after a restart.
struct Start {
  // Members are destroyed in reverse order, so with the persisters declared first the set goes
  // away before the objects it points to.
  CartPersister cart;
  OtherPersister other;
  PersisterSet set;
  Start() { set.InitPersisters({&cart, &other}); }
};

class PersisterTest : public ::testing::Test {
 protected:
  // Must run before a Start is created, because the persisters take their file location from this
  // path.
  void SetUp() override { Files::SetPersistentDataPath(m_folder.Path()); }
  std::string CartPath() const { return m_folder.File("cartdata.txt"); }
  TestSupport::TempFolder m_folder;
};

}  // namespace

TEST_F(PersisterTest, FirstStartWritesEveryFileWithItsDefaults) {
  LogCapture log;
  Start start;
  EXPECT_EQ(start.cart.GetPath(), CartPath());
  EXPECT_EQ(Files::ReadText(CartPath()), kDefaultsText);
  EXPECT_EQ(Files::ReadText(m_folder.File("shelf.txt")), "{\"m_name\":\"\",\"m_height\":0.0}");
  EXPECT_EQ(start.cart.Data(), CartData{});
  // Only the persister that names a line logs one.
  EXPECT_EQ(log.Count(LogLevel::Info, kMissingLog), 1u);
  EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);
}

TEST_F(PersisterTest, WhatSaveAllWroteIsThereAtTheNextStart) {
  {
    // The inner block destroys the first set before the second is created, as closing the
    // application would.
    Start first;
    first.cart.Data().m_volume = 0.1f;
    first.cart.Data().m_visits = 3;
    first.cart.Data().m_shelves = {{"dairy", 2.75f}, {"", 0.f}};
    first.cart.Data().m_lastScene = "";
    first.set.SaveAll();
  }
  LogCapture log;
  Start second;
  const CartData expected{0.1f, 3, {{"dairy", 2.75f}, {"", 0.f}}, ""};
  EXPECT_EQ(second.cart.Data(), expected);
  EXPECT_FALSE(log.Contains(LogLevel::Info, kMissingLog));
}

TEST_F(PersisterTest, UnknownMembersAreIgnoredAndMissingOnesTakeTheirDefaults) {
  // m_retired is no member of CartData, and the one shelf lacks its height, so defaults have to be
  // filled in inside list elements as well as at the top level.
  const std::string seeded =
      "{\"m_visits\":4,\"m_retired\":true,\"m_shelves\":[{\"m_name\":\"x\"}]}";
  ASSERT_TRUE(Files::WriteText(CartPath(), seeded));
  Start start;
  CartData expected;
  expected.m_visits = 4;
  expected.m_shelves = {{"x", 0.f}};
  EXPECT_EQ(start.cart.Data(), expected);
  EXPECT_EQ(Files::ReadText(CartPath()), seeded);  // loading does not rewrite the file
}

// A damaged or empty file is kept aside as "<file>.damaged", later ones beside it; the start
// goes on as on a first run, with the defaults saved at once.
TEST_F(PersisterTest, ADamagedFileIsKeptAsideAndTheDefaultsAreSaved) {
  // All passes share one folder, so the kept copies pile up: the first pass looks for copy 1, the
  // last for copy 4. Each pass checks that its own content landed under the next number.
  int copy = 0;
  for (const char* content : {"", "{\"m_volume\":0.5,\"m_vis", "{\"m_visits\":[]}", "\xEF\xBB"}) {
    SCOPED_TRACE(content);
    ASSERT_TRUE(Files::WriteText(CartPath(), content));
    LogCapture log;
    Start start;
    EXPECT_EQ(start.cart.Data(), CartData{});
    EXPECT_EQ(Files::ReadText(CartPath()), kDefaultsText);
    EXPECT_EQ(Files::ReadText(
                  Halvane::Serialization::JsonDataSerializer::DamagedPath(CartPath(), ++copy)),
              content);
    EXPECT_TRUE(log.Contains(LogLevel::Info, kMissingLog));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1u);
  }
}

TEST_F(PersisterTest, ASaveThatFailsMidwayKeepsTheLastGoodFile) {
  {
    Start first;
    first.cart.Data().m_visits = 1;
    first.set.SaveAll();
    // Waits until the record with 1 visit is on disk, so that the fault below can only hit the
    // second save.
    ASSERT_TRUE(first.set.Serializer().Flush());
    first.cart.Data().m_visits = 2;
    // The hook answers false for the WriteData step alone, which makes that step fail while the
    // others go ahead.
    Files::SetWriteFaultHook(
        [](Files::WriteStep step) { return step != Files::WriteStep::WriteData; });
    first.set.SaveAll();
    EXPECT_FALSE(first.set.Serializer().Flush());
    // The hook is global and saves run in the background, so it is removed only after Flush has
    // seen the failure, and before the next start.
    Files::SetWriteFaultHook(nullptr);
  }
  Start second;
  EXPECT_EQ(second.cart.Data().m_visits, 1);
}

TEST_F(PersisterTest, GetPersisterFindsTheFirstThatIsAT) {
  CartPersister cart1;
  CartPersister cart2;
  OtherPersister other;
  PersisterSet set;
  // The shelf persister goes first so that the lookup by IPersister shows that order decides,
  // while the lookups for CartData have to pass over it.
  set.InitPersisters({&other, &cart1, &cart2});
  EXPECT_EQ(set.GetPersister<CartPersister>(), &cart1);
  EXPECT_EQ(set.GetPersister<IPersisterOf<CartData>>(), &cart1);
  EXPECT_EQ(set.GetPersister<IPersister>(), &other);

  PersisterSet empty;
  empty.InitPersisters({});
  EXPECT_EQ(empty.GetPersister<CartPersister>(), nullptr);
  EXPECT_EQ(set.GetPersister<RecordingPersister>(), nullptr);
}

TEST_F(PersisterTest, EveryPersisterIsInitialisedBeforeAnyIsStarted) {
  std::vector<std::string> calls;
  RecordingPersister a("a", calls);
  RecordingPersister b("b", calls);
  PersisterSet set;
  set.InitPersisters({&a, &b});
  set.SaveAll();
  set.ResetPersisters();
  // Each phase runs through all persisters in the order given before the next begins, so
  // StartPersister may rely on the others being initialised.
  EXPECT_EQ(calls, (std::vector<std::string>{"a Init", "b Init", "a Start", "b Start", "a Save",
                                             "b Save", "a Reset", "b Reset"}));
  EXPECT_EQ(a.started, &set);
}
