/*
 * Runs routines that wait for HTTP answers inside a world, with a fake client in place of the
 * network. A routine sends its request, sleeps while frames go on and resumes in the frame whose
 * poll completes the request, then copies the result into an Outcome that the test inspects. The
 * tests never poll the client themselves: World::Frame does it, which is why the world receives
 * the same client as the routine.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

#include "platform/node_script.h"
#include "platform/png.h"
#include "platform/world.h"

namespace Platform {
namespace {

struct Outcome {
  bool finished = false;
  bool ok = false;
  int status = 0;
  std::string text;
  std::string error;
  std::shared_ptr<const PixelImage> image;
};

// The url is taken by value because a coroutine keeps its parameters across suspensions, and a
// reference to the caller's string could dangle by then. The client and out are plain pointers and
// must outlive the routine.
Routine Fetch(HttpClient* client, std::string url, bool image, Outcome* out) {
  std::shared_ptr<const HttpRequest> r;
  if (image) {
    r = co_await HttpGetImage(client, url);
  } else {
    r = co_await HttpGet(client, url);
  }
  *out = {true, r->ok, r->status, r->Text(), r->error, r->image};
}

class HttpRoutineTest : public ::testing::Test {
 protected:
  void Start(const std::string& url, bool image = false) {
    world.StartRoutine(owner, Fetch(&http, url, image, &outcome));
  }

  // The client is declared before the world, so it is destroyed after it. The owner node is
  // created from the world and therefore has to follow it.
  FakeHttpClient http;
  World world{Services{.http = &http}};
  Node* owner = world.CreateRoot("Downloader");
  Outcome outcome;
};

TEST_F(HttpRoutineTest, ARoutineSleepsUntilTheAnswerComesAndTheFrameGoesOn) {
  http.SetBody("https://example.test/doc.json", R"({"a":1})");
  // Each frame polls once, so frames 1 and 2 leave the routine asleep and frame 3 both answers the
  // request and resumes the routine.
  http.SetPollsToAnswer(3);
  Start("https://example.test/doc.json");
  EXPECT_FALSE(outcome.finished);
  world.Frame(1.f / 60);
  world.Frame(1.f / 60);
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(world.FrameCount(), 2u);
  world.Frame(1.f / 60);
  ASSERT_TRUE(outcome.finished);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.status, 200);
  EXPECT_EQ(outcome.text, R"({"a":1})");
  EXPECT_EQ(http.RequestedUrls(), std::vector<std::string>{"https://example.test/doc.json"});
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(HttpRoutineTest, FailuresReachTheRoutineWithTheirReason) {
  http.SetBody("https://example.test/broken", "oops", 500);
  http.SetFailure("https://example.test/refused", "Connection refused");
  // The last row reuses an address that has a stored reply of 500. Being offline has to win over
  // it, hence status 0 and a different reason.
  const struct {
    const char* url;
    bool offline;
    int status;
    const char* error;
  } cases[] = {
      {"https://example.test/broken", false, 500, "HTTP 500"},
      {"https://example.test/refused", false, 0, "Connection refused"},
      {"https://example.test/unknown", false, 404, "HTTP 404"},
      {"https://example.test/broken", true, 0, "Could not resolve host (offline)"},
  };
  for (const auto& c : cases) {
    http.SetOffline(c.offline);
    // Without the reset, the finished flag of the previous row would hide a routine that never ran
    // to its end.
    outcome = {};
    Start(c.url);
    world.Frame(1.f / 60);
    ASSERT_TRUE(outcome.finished) << c.url;
    EXPECT_FALSE(outcome.ok) << c.url;
    EXPECT_EQ(outcome.status, c.status) << c.url;
    EXPECT_EQ(outcome.error, c.error) << c.url;
  }
}

TEST_F(HttpRoutineTest, AnImageRequestDecodesThePictureOrFails) {
  // Two pixels of four bytes each, the second half transparent. PNG is lossless, so the decoded
  // bytes can be compared exactly.
  PixelImage picture{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodePng(picture, png));
  http.SetBytes("https://example.test/icon.png", png);
  http.SetBody("https://example.test/fake.png", "<html>not found</html>");

  Start("https://example.test/icon.png", true);
  world.Frame(1.f / 60);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  ASSERT_TRUE(outcome.image);
  EXPECT_EQ(outcome.image->width, 2);
  EXPECT_EQ(outcome.image->rgba, picture.rgba);

  outcome = {};
  Start("https://example.test/fake.png", true);
  world.Frame(1.f / 60);
  ASSERT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(outcome.image);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message and leaves the rest open.
  EXPECT_EQ(outcome.error.rfind("not an image", 0), 0u) << outcome.error;
}

TEST_F(HttpRoutineTest, WithoutAClientTheRequestFailsAtOnce) {
  world.StartRoutine(owner, Fetch(nullptr, "https://example.test/", false, &outcome));
  ASSERT_TRUE(outcome.finished);  // no wait at all
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "no HTTP client");
}

TEST_F(HttpRoutineTest, ARoutineWhoseNodeIsDestroyedNeverResumes) {
  http.SetBody("https://example.test/doc", "x");
  http.SetPollsToAnswer(2);
  Start("https://example.test/doc");
  // The routine belongs to the node and ends with it. Two frames follow because the answer comes
  // on the second poll, the moment at which a surviving routine would have resumed.
  owner->Destroy();
  world.Frame(1.f / 60);
  world.Frame(1.f / 60);
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(http.PendingCount(), 0u);  // the request itself still completed
}

}  // namespace
}  // namespace Platform
