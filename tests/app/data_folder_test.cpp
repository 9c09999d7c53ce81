// A data folder that cannot be had stops the start with a sentence that names the folder
// and the reason; nothing is made in the current folder instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace Quillfern::App {
namespace {

// Sets (or with no value, unsets) an environment variable for the scope.
class Env {
 public:
  Env(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~Env() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, AnUnusableFolderStopsTheStartSayingWhereAndWhy) {
  const std::string previous = Platform::Files::PersistentDataPath();
  TestSupport::TempFolder folder;
  const std::string file = folder.Write("a-file", "x");
  struct Case {
    std::string dataDir;
    std::optional<std::string> xdg, home;
    std::string error;
  };
  const std::string none =
      "there is no folder to keep the game's progress in: neither XDG_DATA_HOME nor HOME is set "
      "(name one with --data-dir)";
  const Case cases[] = {
      {file, "/x", "/y", "the data folder " + file + " cannot be used: a file is in its way"},
      {file + "/data", "/x", "/y",
       "the data folder " + file + "/data cannot be used: Not a directory"},
      {"", std::nullopt, std::nullopt, none},
      {"", "relative/xdg", std::nullopt, none},
      {"", std::nullopt, "", none},
  };
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Env xdg("XDG_DATA_HOME", c.xdg);
    Env home("HOME", c.home);
    Options options;
    options.headless = true;
    options.dataDir = c.dataDir;
    Prepared prepared;
    std::string error;
    EXPECT_FALSE(Prepare(options, prepared, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(prepared.dataFolderUnusable);
  }
  EXPECT_EQ(folder.Listing(), "a-file");  // no data folder in the current one
  std::filesystem::current_path(cwd);
  Platform::Files::SetPersistentDataPath(previous);
}

TEST(DataFolder, AnEmptyFolderOptionIsRefused) {
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"--headless", "--data-dir", ""}, error));
  EXPECT_EQ(error, "option --data-dir needs a folder, not an empty name");
}

}  // namespace
}  // namespace Quillfern::App
