#pragma once
// HTTP GET in the browser: each request is a fetch() of the page, polled once per frame.
// Only http and https addresses are fetched; redirects are followed by the browser.
#include <map>
#include <memory>

#include "platform/http.h"

namespace Platform::Web {

class FetchHttpClient final : public HttpClient {
 public:
  // Downloads are documents and icons; anything bigger is refused.
  static constexpr double kMaxBodyBytes = 16.0 * 1024 * 1024;

  FetchHttpClient() = default;
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  std::shared_ptr<HttpRequest> Get(const std::string& url) override;
  void Poll() override;
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  int nextId_ = 1;
  std::map<int, std::shared_ptr<HttpRequest>> pending_;
};

}  // namespace Platform::Web
