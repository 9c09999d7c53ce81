/*
 * Makes a GET something a routine can sleep on. HttpGet starts a request through the given client
 * and wraps it in a wait whose condition reads the request's `done` flag. Clients set that flag
 * through FinishHttpRequest, and await_resume then hands the request over, decoding a PNG first
 * when asked. The fake client queues its requests and answers them in Poll from a table keyed by
 * URL.
 */
#include "platform/http.h"

#include <algorithm>

#include "platform/png.h"

namespace Platform {

// A transport error outranks the status: status 0 and an empty body are stored whatever was passed
// in. An HTTP failure such as 404 keeps its status and its body, so the text of an error page
// stays readable.
void FinishHttpRequest(HttpRequest& request, int status, std::vector<std::uint8_t> body,
                       std::string transportError) {
  request.done = true;
  request.status = transportError.empty() ? status : 0;
  request.body = transportError.empty() ? std::move(body) : std::vector<std::uint8_t>{};
  if (!transportError.empty()) {
    request.ok = false;
    request.error = std::move(transportError);
  } else if (status >= 400 || status <= 0) {
    request.ok = false;
    request.error = "HTTP " + std::to_string(status);
  } else {
    request.ok = true;
    request.error.clear();
  }
}

bool DecodeImageBody(HttpRequest& request) {
  if (!request.ok) return false;
  auto image = std::make_shared<PixelImage>();
  std::string why;
  if (!DecodePng(request.body, *image, &why)) {
    request.ok = false;
    request.error = "not an image: " + why;
    return false;
  }
  request.image = std::move(image);
  return true;
}

std::shared_ptr<const HttpRequest> HttpWait::await_resume() const {
  // Decoding happens when the routine resumes, not when the body arrives. A second await finds
  // either the image set or `ok` cleared, so it does not decode again.
  if (decodeImage && request->ok && !request->image) DecodeImageBody(*request);
  return request;
}

HttpWait HttpGet(HttpClient* client, const std::string& url) {
  std::shared_ptr<HttpRequest> request;
  if (client) {
    request = client->Get(url);
  } else {
    request = std::make_shared<HttpRequest>();
    request->url = url;
    FinishHttpRequest(*request, 0, {}, "no HTTP client");
  }
  HttpWait wait;
  // The lambda takes its own reference before the move below empties `request`; in the other order
  // it would capture null.
  wait.condition = [r = request] { return r->done; };
  wait.request = std::move(request);
  return wait;
}

HttpWait HttpGetImage(HttpClient* client, const std::string& url) {
  HttpWait wait = HttpGet(client, url);
  wait.decodeImage = true;
  return wait;
}

// ---- FakeHttpClient ----

void FakeHttpClient::SetBody(const std::string& url, const std::string& text, int status) {
  answers_[url] = {status, std::vector<std::uint8_t>(text.begin(), text.end()), {}};
}

void FakeHttpClient::SetBytes(const std::string& url, std::vector<std::uint8_t> bytes, int status) {
  answers_[url] = {status, std::move(bytes), {}};
}

void FakeHttpClient::SetFailure(const std::string& url, const std::string& error) {
  answers_[url] = {0, {}, error};
}

void FakeHttpClient::ClearUrl(const std::string& url) { answers_.erase(url); }

std::shared_ptr<HttpRequest> FakeHttpClient::Get(const std::string& url) {
  requested_.push_back(url);
  auto request = std::make_shared<HttpRequest>();
  request->url = url;
  pending_.push_back({request, pollsToAnswer_});
  return request;
}

void FakeHttpClient::Poll() {
  // The table is read when the answer comes, as a server would answer then.
  for (auto& p : pending_) {
    // With pollsToAnswer_ at 2, the first poll leaves 1 and passes on; the second reaches 0 and
    // answers.
    if (--p.pollsLeft > 0) continue;
    HttpRequest& r = *p.request;
    if (offline_) {
      FinishHttpRequest(r, 0, {}, "Could not resolve host (offline)");
    } else if (auto it = answers_.find(r.url); it == answers_.end()) {
      FinishHttpRequest(r, 404, {}, {});
    } else {
      FinishHttpRequest(r, it->second.status, it->second.body, it->second.error);
    }
  }
  std::erase_if(pending_, [](const Pending& p) { return p.request->done; });
}

}  // namespace Platform
