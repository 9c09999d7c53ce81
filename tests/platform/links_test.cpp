/*
 * Checks which links reach the system's opener and how programs are started. SystemUrlOpener takes
 * the function that starts a program as an argument, so the tests pass in a fake and look at the
 * argument list it gets. SpawnProgram is run for real against the test command, and
 * RecordingUrlOpener is checked to keep links in order.
 */
#include "platform/links.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace Platform {
namespace {

TEST(SystemUrlOpener, HandsWebLinksToTheOpenerAsOneArgumentAndRefusesTheRest) {
  std::vector<std::vector<std::string>> spawned;
  // Always reports success, so the result of Open depends on the check of the link alone.
  SystemUrlOpener opener([&spawned](const std::vector<std::string>& argv, std::string&) {
    spawned.push_back(argv);
    return true;
  });
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.com/store?id=1&x=2", true},
      {"HTTP://Example.com/", true},
      {"http://example.com/$(touch${IFS}/tmp/owned);`id`|cat", true},  // no shell: inert text
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"market://details?id=x", false},
      {"intent://scan/#Intent;end", false},
      {"https://", false},
      {"http:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"-https://example.com", false},
      {"", false},
  };
  for (const auto& c : cases) {
    spawned.clear();
    EXPECT_EQ(opener.Open(c.url), c.opens) << c.url;
    if (c.opens) {
      ASSERT_EQ(spawned.size(), 1u) << c.url;
      // The link must arrive unchanged, with upper-case letters in the scheme kept as typed.
      EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      // A false result alone would not show that the refusal came before anything was started.
      EXPECT_TRUE(spawned.empty()) << c.url;
    }
  }
}

TEST(SystemUrlOpener, AnOpenerThatCannotStartIsAFailure) {
  SystemUrlOpener opener([](const std::vector<std::string>&, std::string& error) {
    error = "xdg-open: No such file or directory";
    return false;
  });
  EXPECT_FALSE(opener.Open("https://example.com/"));
}

TEST(SpawnProgram, StartsAProgramWithoutAShellAndReportsAMissingOne) {
  std::string error;
  // Run directly, test(1) compares the literal text and succeeds; through a shell the text
  // would become "a" and the comparison would fail.
  const pid_t pid = SpawnProgram({"test", "$(echo a)", "!=", "a"}, error);
  ASSERT_GT(pid, 0) << error;
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit code has a meaning only if the program ended normally, so WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // A program that cannot be started must give -1 here, not a process that fails later.
  EXPECT_EQ(SpawnProgram({"no-such-program-of-quillfern"}, error), -1);
  EXPECT_NE(error.find("no-such-program-of-quillfern"), std::string::npos) << error;
}

TEST(RecordingUrlOpener, RecordsEveryLinkInOrder) {
  RecordingUrlOpener opener;
  opener.Open("https://a.example/");
  opener.Open("https://b.example/");
  EXPECT_EQ(opener.Opened(),
            (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
}

}  // namespace
}  // namespace Platform
