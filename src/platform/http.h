#pragma once
// HTTP GET for routines: a request is started, the client is polled once per frame (by the
// world), and a routine sleeps on the request until it is done. Nothing blocks the frame.
//   auto doc = co_await HttpGet(world->GetServices().http, url);
//   if (!doc->ok) Log::Error(doc->error);
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/sprite.h"

namespace Platform {

struct HttpRequest {
  std::string url;
  bool done = false;
  // A response came and its final status (after redirects) is below 400.
  bool ok = false;
  int status = 0;  // 0 when no response came
  std::vector<std::uint8_t> body;
  std::string error;  // why it failed: a connection error, or "HTTP <status>"
  // Set by HttpGetImage on success.
  std::shared_ptr<const PixelImage> image;

  std::string Text() const { return std::string(body.begin(), body.end()); }
};

// Completes a request: one rule for what counts as success, for every client.
// An empty `transportError` means a response with `status` came.
void FinishHttpRequest(HttpRequest& request, int status, std::vector<std::uint8_t> body,
                       std::string transportError);

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts a GET. The request fills in during later polls; a client may fail it at once.
  virtual std::shared_ptr<HttpRequest> Get(const std::string& url) = 0;
  // Moves every transfer on without waiting.
  virtual void Poll() = 0;
};

// What a routine awaits; the result is the finished request.
struct HttpWait : WaitUntil {
  std::shared_ptr<HttpRequest> request;
  bool decodeImage = false;
  std::shared_ptr<const HttpRequest> await_resume() const;
};

// A GET of text or bytes. Without a client the request fails at once.
// Await the call itself: g++ 12 destroys the temporary twice in `co_await (c ? A() : B())`.
HttpWait HttpGet(HttpClient* client, const std::string& url);
// A GET of a PNG image: on success `image` holds the decoded pixels; a body that does not
// decode fails the request.
HttpWait HttpGetImage(HttpClient* client, const std::string& url);
// Decodes a finished request's body into `image`; false (with the reason in `error`) when it
// is no PNG image.
bool DecodeImageBody(HttpRequest& request);

// A client for tests: answers from a table, a poll or more after the request.
class FakeHttpClient final : public HttpClient {
 public:
  void SetBody(const std::string& url, const std::string& text, int status = 200);
  void SetBytes(const std::string& url, std::vector<std::uint8_t> bytes, int status = 200);
  // The request of `url` fails without a response.
  void SetFailure(const std::string& url, const std::string& error);
  void ClearUrl(const std::string& url);
  // Offline, every request fails without a response.
  void SetOffline(bool offline) { offline_ = offline; }
  // Requests are answered at the n-th poll after they were made (at least 1).
  void SetPollsToAnswer(int polls) { pollsToAnswer_ = polls < 1 ? 1 : polls; }

  std::shared_ptr<HttpRequest> Get(const std::string& url) override;
  void Poll() override;

  // Every URL asked for, in order.
  const std::vector<std::string>& RequestedUrls() const { return requested_; }
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  struct Answer {
    int status = 200;
    std::vector<std::uint8_t> body;
    std::string error;
  };
  struct Pending {
    std::shared_ptr<HttpRequest> request;
    int pollsLeft = 1;
  };
  std::map<std::string, Answer> answers_;
  std::vector<Pending> pending_;
  std::vector<std::string> requested_;
  bool offline_ = false;
  int pollsToAnswer_ = 1;
};

// The real client, over libcurl's multi interface. Certificates are checked; only http and
// https are spoken, redirects included.
class CurlHttpClient final : public HttpClient {
 public:
  struct Options {
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 30;
    long maxRedirects = 5;
    // Downloads are documents and icons; anything bigger is refused, not kept in memory.
    std::size_t maxBodyBytes = 16u << 20;
  };
  CurlHttpClient();
  explicit CurlHttpClient(Options options);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpRequest> Get(const std::string& url) override;
  void Poll() override;
  std::size_t PendingCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
