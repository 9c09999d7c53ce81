// Every committed fuzz input, run through its entry point as the fuzzers run it. An input
// that breaks the code under test stops the process and so fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "platform/files.h"

namespace {

// Pairs a corpus folder with the fuzz entry function that its files are fed to.
struct Target {
  const char* folder;
  int (*entry)(const std::uint8_t*, std::size_t);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Target's namespace;
// without it, failures would print the parameter as raw bytes.
void PrintTo(const Target& target, std::ostream* out) { *out << target.folder; }

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

}  // namespace

TEST_P(FuzzCorpus, EveryInputRunsThrough) {
  const std::filesystem::path folder =
      std::filesystem::path(HALVANE_FUZZ_CORPUS) / GetParam().folder;
  std::vector<std::string> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path().string());
  }
  // Directory iteration has no fixed order; sorting makes every run take the inputs in the same
  // one.
  std::sort(inputs.begin(), inputs.end());
  // Without this an empty folder would pass with nothing run.
  ASSERT_FALSE(inputs.empty()) << folder;
  for (const auto& input : inputs) {
    SCOPED_TRACE(input);
    const auto bytes = Platform::Files::ReadBytes(input);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(GetParam().entry(bytes->data(), bytes->size()), 0);
  }
}

// The folder name becomes the end of the test name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"scene_loader", Fuzz::SceneLoader},
                                           Target{"saved_record", Fuzz::SavedRecord},
                                           Target{"png", Fuzz::Png}, Target{"base64", Fuzz::Base64},
                                           Target{"input_script", Fuzz::InputScript},
                                           Target{"saved_scene", Fuzz::SavedScene}),
                         [](const auto& target) { return std::string(target.param.folder); });
