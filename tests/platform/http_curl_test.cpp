// The real client against a small server on the loopback interface.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/http.h"

namespace Platform {
namespace {

// Answers each connection once, by path, then closes it.
class LoopbackServer {
 public:
  // The socket is already listening when the constructor returns, so a client can connect at once,
  // even before the thread reaches its first accept.
  LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which keeps parallel test runs from colliding. The
    // getsockname call below reads back the number for Url.
    addr.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 8);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    // The order matters: the flag ends the loop, the join waits for the thread, and only then is
    // the socket closed that the thread was polling.
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The short timeout makes the loop look at stop_ about every 20 ms, since a plain accept
      // could block forever and hang the destructor.
      if (poll(&p, 1, 20) <= 0) continue;
      const int conn = accept(listener_, nullptr, nullptr);
      if (conn < 0) continue;
      std::string request;
      char buf[1024];
      // A request may arrive in several pieces, so reading goes on until the blank line that ends
      // the headers.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = read(conn, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      // For "GET /hello HTTP/1.1" the path starts at index 4 and the next space is at index 10,
      // which gives 6 characters: "/hello".
      const std::string path = request.substr(4, request.find(' ', 4) - 4);
      std::string head = "HTTP/1.1 200 OK\r\n";
      std::string body;
      if (path == "/hello") {
        body = "hello there";
      } else if (path == "/moved") {
        // The target is relative, so the client has to resolve it against this server, and it
        // needs a second connection because this one is closed after the reply.
        head = "HTTP/1.1 302 Found\r\nLocation: /hello\r\n";
      } else if (path == "/big") {
        body.assign(5000, 'x');
      } else {
        head = "HTTP/1.1 404 Not Found\r\n";
        body = "no";
      }
      const std::string reply = head + "Content-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
      (void)!write(conn, reply.data(), reply.size());
      close(conn);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  // Atomic because the destructor sets it on one thread while Serve reads it on another.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Polls as a frame loop would, with a generous bound so a broken client fails instead of hanging.
void PollUntilDone(CurlHttpClient& client,
                   const std::vector<std::shared_ptr<HttpRequest>>& requests) {
  // 20000 rounds of at least 1 ms allow 20 seconds or more. When they run out the function just
  // returns, and the caller's checks on the requests report the failure.
  for (int i = 0; i < 20000; ++i) {
    bool all = true;
    for (const auto& r : requests) all = all && r->done;
    if (all) return;
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(CurlHttpClient, FetchesFollowsRedirectsAndReportsFailures) {
  LoopbackServer server;
  CurlHttpClient::Options options;
  // Lies between the 11 bytes of "hello there" and the 5000 bytes of /big, so only the latter
  // breaks the limit.
  options.maxBodyBytes = 1000;
  CurlHttpClient client(options);
  auto hello = client.Get(server.Url("/hello"));
  auto moved = client.Get(server.Url("/moved"));
  auto missing = client.Get(server.Url("/missing"));
  auto big = client.Get(server.Url("/big"));
  auto file = client.Get("file:///etc/hostname");
  EXPECT_FALSE(hello->done);  // Get never waits for the answer
  PollUntilDone(client, {hello, moved, missing, big, file});

  EXPECT_TRUE(hello->ok) << hello->error;
  EXPECT_EQ(hello->status, 200);
  EXPECT_EQ(hello->Text(), "hello there");

  EXPECT_TRUE(moved->ok) << moved->error;
  EXPECT_EQ(moved->Text(), "hello there");

  EXPECT_FALSE(missing->ok);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->error, "HTTP 404");

  EXPECT_FALSE(big->ok);
  // A body that grows too large is dropped entirely rather than handed over cut short.
  EXPECT_TRUE(big->body.empty());
  EXPECT_NE(big->error.find("larger than 1000 bytes"), std::string::npos) << big->error;

  EXPECT_TRUE(file->done);
  EXPECT_FALSE(file->ok);  // only http and https are spoken
  // Status 0 means that no HTTP answer was received, unlike the 404 above.
  EXPECT_EQ(file->status, 0);
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(CurlHttpClient, DroppingTheClientFinishesWhatIsPending) {
  LoopbackServer server;
  std::shared_ptr<HttpRequest> pending;
  {
    // The inner scope destroys the client without a single Poll, while the server outlives it. The
    // request is shared, so its outcome can still be read afterwards.
    CurlHttpClient client;
    pending = client.Get(server.Url("/hello"));
  }
  EXPECT_TRUE(pending->done);
  EXPECT_FALSE(pending->ok);
  EXPECT_EQ(pending->error, "cancelled");
}

}  // namespace
}  // namespace Platform
