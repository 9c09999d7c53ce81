// A process that keeps saving is killed at random moments; whatever moment the kill hits, the
// next start must find the state before the save that was cut or the state after it.
//
// HALVANE_DURABILITY_KILLS sets the number of kills per saved file (a few in CI; run with
// several hundred by hand).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <type_traits>

#include "core/persister_set.h"
#include "platform/files.h"
#include "platform/log.h"
#include "reliability/saved_file_kinds.h"
#include "support/temp_folder.h"

using namespace Reliability;
using Halvane::Serialization::JsonDataSerializer;
using Halvane::Serialization::PersisterSet;
using Platform::LogCapture;
using Platform::LogLevel;
namespace Files = Platform::Files;

namespace {

int KillsPerFile() {
  const char* text = std::getenv("HALVANE_DURABILITY_KILLS");
  const int kills = text != nullptr ? std::atoi(text) : 0;
  return kills > 0 ? kills : 20;
}

// Written by the saving child, read by the test after the kill. Saves go to a background
// writer: a returned save is only queued, a returned flush is on disk.
struct SaveProgress {
  std::atomic<std::uint64_t> queued;   // the last generation whose save returned
  std::atomic<std::uint64_t> durable;  // the last generation a flush returned after
  std::atomic<std::uint64_t> saves;    // number of saves that returned
};

// Saves between two flushes; the ones in between are queued, coalesced and written while the
// next saves are made.
constexpr std::uint64_t kSavesPerFlush = 4;

// The saving process: starts as the program does, then saves generation after generation
// until it is killed. Stops by itself after a while should nobody kill it.
template <class P>
[[noreturn]] void KeepSaving(std::uint64_t generation, SaveProgress& progress) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  P persister;
  PersisterSet set;
  set.InitPersisters({&persister});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    SavedFile<P>::Save(persister, set, Filled<typename P::Record>(++generation));
    progress.queued.store(generation);
    progress.saves.fetch_add(1);
    if (generation % kSavesPerFlush == 0 && set.Serializer().Flush())
      progress.durable.store(generation);
  }
  ::_exit(3);
}

// The generation in [from, to] whose record has this text; none when no generation has.
template <class Record>
std::optional<std::uint64_t> GenerationOf(const std::string& text, std::uint64_t from,
                                          std::uint64_t to) {
  for (std::uint64_t g = to + 1; g-- > from;) {
    if (TextOf(Filled<Record>(g)) == text) return g;
  }
  return std::nullopt;
}

std::size_t CountTempFiles(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++count;
  }
  return count;
}

// One round: a child that saves on from this state of the files (`queued` the newest of
// them, `durable` the oldest), killed after `delay`; once it saved, when asked.
template <class Saving>
::testing::AssertionResult SaveAndKill(SaveProgress& progress, std::uint64_t queued,
                                       std::uint64_t durable, bool afterASave,
                                       std::chrono::microseconds delay, Saving saving) {
  progress.queued.store(queued);
  progress.durable.store(durable);
  progress.saves.store(0);
  const pid_t child = ::fork();
  if (child < 0) return ::testing::AssertionFailure() << "fork failed";
  if (child == 0) saving();
  while (afterASave && progress.saves.load() == 0)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  std::this_thread::sleep_for(delay);
  int status = 0;
  if (::kill(child, SIGKILL) != 0 || ::waitpid(child, &status, 0) != child) {
    return ::testing::AssertionFailure() << "the saving process could not be killed";
  }
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    return ::testing::AssertionFailure() << "the saving process ended by itself, status " << status;
  }
  return ::testing::AssertionSuccess();
}

template <class P>
class SaveDurability : public ::testing::Test {
 protected:
  void SetUp() override { Files::SetPersistentDataPath(m_folder.Path()); }
  TestSupport::TempFolder m_folder;
};

TYPED_TEST_SUITE(SaveDurability, SavedFileKinds);

}  // namespace

TYPED_TEST(SaveDurability, AKilledSaveLeavesTheOldOrTheNewState) {
  using Record = typename TypeParam::Record;
  void* shared = ::mmap(nullptr, sizeof(SaveProgress), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) SaveProgress{};

  // The first state on disk; every round starts a child from the state the last one left.
  std::uint64_t generation = 1;
  {
    TypeParam persister;
    PersisterSet set;
    set.InitPersisters({&persister});
    SavedFile<TypeParam>::Save(persister, set, Filled<Record>(generation));
  }

  std::mt19937 random(std::random_device{}());
  // A flush waits for a sync of a few milliseconds; kills land anywhere in up to ten of them.
  std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
  const int kills = KillsPerFile();
  int advanced = 0;
  int droppedQueued = 0;
  std::uint64_t totalSaves = 0;
  std::size_t cutWrites = 0;
  for (int round = 0; round < kills; ++round) {
    ASSERT_TRUE(SaveAndKill(*progress, generation, generation, false,
                            std::chrono::microseconds(delayMicroseconds(random)),
                            [&] { KeepSaving<TypeParam>(generation, *progress); }));

    // The file holds a whole generation: none older than the last flush confirmed, none newer
    // than the last one queued. The kill may land after a save was queued (and written)
    // and before the child noted it: then the file is one generation ahead of the note.
    const std::uint64_t durable = progress->durable.load();
    const std::uint64_t queued = progress->queued.load();
    totalSaves += progress->saves.load();
    cutWrites += CountTempFiles(this->m_folder.Path());

    LogCapture log;
    TypeParam persister;
    PersisterSet set;
    set.InitPersisters({&persister});
    const std::string loaded = TextOf(SavedFile<TypeParam>::Loaded(persister));
    ASSERT_EQ(log.CountAt(LogLevel::Error), 0u) << "round " << round;
    ASSERT_FALSE(Files::FileExists(JsonDataSerializer::DamagedPath(persister.GetPath())));
    ASSERT_EQ(CountTempFiles(this->m_folder.Path()), 0u) << "the start left a cut write's litter";
    const auto found = GenerationOf<Record>(loaded, durable, queued + 1);
    ASSERT_TRUE(found) << "round " << round << ": not a generation from " << durable << " to "
                       << queued + 1 << ": " << loaded;
    if (*found < queued) ++droppedQueued;
    if (*found > generation) ++advanced;
    generation = *found;
  }
  ::munmap(shared, sizeof(SaveProgress));

  std::cout << std::filesystem::path(TypeParam().GetPath()).filename().string() << ": " << kills
            << " kills, " << totalSaves << " saves completed, " << advanced
            << " rounds saved something, " << cutWrites << " kills cut a write short, "
            << droppedQueued << " kills dropped queued saves\n";
  // Without progress the rounds would only have checked one state over and over.
  EXPECT_GT(advanced, 0);
}

namespace {

// The files the program saves together on SaveAll, as one start of the program has them.
struct ProgramFiles {
  Halvane::Pretend::PtdPersister ptd;
  RateGameSystem::RatePersister rate;
  EveryKindPersister everyKind;
  PersisterSet set;

  ProgramFiles() { set.InitPersisters({&ptd, &rate, &everyKind}); }
  template <class F>
  void ForEach(F&& f) {
    f(ptd);
    f(rate);
    f(everyKind);
  }
};

// The writer's thread sleeps before each rename: a kill then nearly always finds a write
// under way (its temporary file written and synced) and newer saves queued behind it.
[[noreturn]] void KeepSavingSlowly(std::uint64_t generation, SaveProgress& progress) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  Files::SetWriteFaultHook([](Files::WriteStep step) {
    if (step == Files::WriteStep::Replace)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  });
  ProgramFiles files;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    ++generation;
    files.ForEach([&](auto& persister) {
      persister.Data() = Filled<typename std::decay_t<decltype(persister)>::Record>(generation);
    });
    files.set.SaveAll();
    progress.queued.store(generation);
    progress.saves.fetch_add(1);
    if (generation % kSavesPerFlush == 0 && files.set.Serializer().Flush())
      progress.durable.store(generation);
  }
  ::_exit(3);
}

}  // namespace

TEST(SaveDurabilityInBackground, AKillWithWritesQueuedAndUnderWayLeavesEveryFileWhole) {
  TestSupport::TempFolder folder;
  Files::SetPersistentDataPath(folder.Path());
  void* shared = ::mmap(nullptr, sizeof(SaveProgress), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) SaveProgress{};

  // The files may stand at different generations after a kill: the next child saves on from
  // the newest, and the oldest is the floor below which none may fall.
  std::uint64_t newest = 1;
  std::uint64_t oldest = 1;
  {
    ProgramFiles first;
    first.ForEach([](auto& persister) {
      persister.Data() = Filled<typename std::decay_t<decltype(persister)>::Record>(1);
    });
    first.set.SaveAll();
  }
  std::mt19937 random(std::random_device{}());
  // Long enough for the writer to go round the files a few times.
  std::uniform_int_distribution<int> delayMicroseconds(0, 80000);
  const int kills = KillsPerFile();
  int cutWrites = 0;
  int droppedQueued = 0;
  for (int round = 0; round < kills; ++round) {
    // Killed once it saves, so that every kill lands among the writes.
    ASSERT_TRUE(SaveAndKill(*progress, newest, oldest, true,
                            std::chrono::microseconds(delayMicroseconds(random)),
                            [&] { KeepSavingSlowly(newest, *progress); }));

    const std::uint64_t durable = progress->durable.load();
    const std::uint64_t queued = progress->queued.load();
    if (CountTempFiles(folder.Path()) > 0) ++cutWrites;

    LogCapture log;
    ProgramFiles files;
    ASSERT_EQ(log.CountAt(LogLevel::Error), 0u) << "round " << round;
    ASSERT_EQ(CountTempFiles(folder.Path()), 0u);
    bool behind = false;
    newest = 0;
    oldest = queued + 1;
    files.ForEach([&](auto& persister) {
      using Record = typename std::decay_t<decltype(persister)>::Record;
      const auto found = GenerationOf<Record>(TextOf(persister.Data()), durable, queued + 1);
      ASSERT_TRUE(found) << persister.GetPath() << ", round " << round << ": not a generation from "
                         << durable << " to " << queued + 1;
      ASSERT_FALSE(Files::FileExists(JsonDataSerializer::DamagedPath(persister.GetPath())));
      behind = behind || *found < queued;
      newest = std::max(newest, *found);
      oldest = std::min(oldest, *found);
    });
    if (HasFatalFailure()) return;
    if (behind) ++droppedQueued;
  }
  ::munmap(shared, sizeof(SaveProgress));

  std::cout << kills << " kills of a slowed writer: " << cutWrites << " cut a write short, "
            << droppedQueued << " dropped queued saves, the files ended at generations " << oldest
            << " to " << newest << "\n";
  // The situations this test is for did occur.
  EXPECT_GT(cutWrites, 0);
  EXPECT_GT(droppedQueued, 0);
  EXPECT_GT(newest, 0u);
}

// A save cut short leaves its temporary file; the next start clears it, and only it.
TEST(SaveDurabilityLitter, TheStartRemovesTheTemporaryFilesOfCutSaves) {
  TestSupport::TempFolder folder;
  Files::SetPersistentDataPath(folder.Path());
  for (const char* name :
       {"ratedata.txt.tmp-0123abcd", "ratedata.txt.tmp-ffffffff", "ratedata.txt.tmp-keep",
        "crosspromo.txt.tmp-0123abcd", "ratedata.txt.damaged"}) {
    folder.Write(name, "{\"m_counter\":");
  }
  RateGameSystem::RatePersister persister;
  PersisterSet set;
  set.InitPersisters({&persister});
  ASSERT_TRUE(set.Serializer().Flush());
  EXPECT_EQ(folder.Listing(),
            "crosspromo.txt.tmp-0123abcd ratedata.txt ratedata.txt.damaged ratedata.txt.tmp-keep");
}
