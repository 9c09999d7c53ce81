#include "platform/web/fetch_http.h"

#include "platform/links.h"
#include "platform/web/glue.h"

namespace Platform::Web {

FetchHttpClient::~FetchHttpClient() {
  for (auto& [id, request] : pending_) {
    hv_fetch_forget(id);
    // A routine may still hold the request; it must not wait for ever.
    FinishHttpRequest(*request, 0, {}, "cancelled");
  }
}

std::shared_ptr<HttpRequest> FetchHttpClient::Get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>();
  request->url = url;
  // The page could fetch its own relative paths, blobs and data too; downloads are web addresses.
  if (!IsWebLink(url)) {
    FinishHttpRequest(*request, 0, {}, "only http and https addresses are fetched");
    return request;
  }
  const int id = nextId_++;
  pending_[id] = request;
  hv_fetch_start(id, url.c_str(), kMaxBodyBytes);
  return request;
}

void FetchHttpClient::Poll() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    const int id = it->first;
    if (!hv_fetch_done(id)) {
      ++it;
      continue;
    }
    const int status = hv_fetch_status(id);
    std::vector<std::uint8_t> body(static_cast<std::size_t>(hv_fetch_size(id)));
    if (!body.empty()) hv_fetch_copy(id, body.data());
    std::string error;
    if (status == 0) {
      char text[256] = {};
      hv_fetch_error(id, text, sizeof text);
      error = text[0] != '\0' ? text : "no response";
    }
    hv_fetch_forget(id);
    auto request = std::move(it->second);
    it = pending_.erase(it);
    FinishHttpRequest(*request, status, std::move(body), std::move(error));
  }
}

}  // namespace Platform::Web
