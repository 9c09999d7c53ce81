// The only unit that includes curl.
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <list>

#include "platform/http.h"

namespace Platform {

namespace {

// One running download. Curl keeps raw pointers to this object and to its errorText, so it must
// stay at one address until its easy handle is cleaned up. A null `easy` marks an entry that is
// finished and waits for removal from the list.
struct Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<HttpRequest> request;
  std::vector<std::uint8_t> body;
  std::size_t maxBody = 0;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

// Curl calls this for each piece of the body as it arrives. The limit is tested before the piece
// is stored: with the default of 16777216 bytes a body of exactly that size passes, and one more
// byte stops the transfer. The flag lets Finish tell this case from other write errors.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->body.size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body.insert(t->body.end(), data, data + n);
  return n;
}

}  // namespace

struct CurlHttpClient::Impl {
  Options options;
  bool globalReady = false;
  CURLM* multi = nullptr;
  std::list<Transfer> transfers;  // stable addresses: curl holds pointers to them

  // Completes the request and frees the curl handle. The size limit is looked at before the
  // general case, since curl itself would only report a failed write.
  void Finish(Transfer& t, CURLcode code) {
    std::string error;
    long status = 0;
    if (code == CURLE_OK) {
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    } else if (t.tooLarge) {
      error = "response larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else {
      error = curl_easy_strerror(code);
      if (t.errorText[0] != '\0') error += std::string(": ") + t.errorText;
    }
    FinishHttpRequest(*t.request, static_cast<int>(status), std::move(t.body), std::move(error));
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    // The list entry stays for now: Poll removes it after its loop, once no message is being
    // handled.
    t.easy = nullptr;
  }
};

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  // libcurl counts its global set-up, so several clients may come and go.
  impl_->globalReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (impl_->globalReady) impl_->multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& t : impl_->transfers) {
    if (!t.easy) continue;
    curl_multi_remove_handle(impl_->multi, t.easy);
    curl_easy_cleanup(t.easy);
    // A routine may still hold the request; it must not wait for ever.
    FinishHttpRequest(*t.request, 0, {}, "cancelled");
  }
  // Every easy handle has left the multi handle by now; the multi handle goes next and the global
  // state last, as libcurl requires.
  impl_->transfers.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
  if (impl_->globalReady) curl_global_cleanup();
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>();
  request->url = url;
  CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
  if (!easy) {
    FinishHttpRequest(*request, 0, {}, "HTTP is not available");
    return request;
  }
  // The entry goes into the list before curl is told about it, so the pointers set below are to
  // its final address.
  Transfer& t = impl_->transfers.emplace_back();
  t.easy = easy;
  t.request = request;
  t.maxBody = impl_->options.maxBodyBytes;

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, impl_->options.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, impl_->options.connectTimeoutSeconds);
  // This limit covers the whole transfer, connecting included, so a server that trickles data
  // cannot hold a request open.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, impl_->options.timeoutSeconds);
  // Stated although they are the defaults: downloaded content is shown to children.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for its timeouts, which would act on the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "QuillfernSupermarket");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);

  // When curl refuses the handle, the request is completed here because no poll would ever do it.
  // pop_back removes the entry added above, so `t` must not be used afterwards.
  if (const CURLMcode added = curl_multi_add_handle(impl_->multi, easy); added != CURLM_OK) {
    curl_easy_cleanup(easy);
    t.easy = nullptr;
    FinishHttpRequest(*request, 0, {}, curl_multi_strerror(added));
    impl_->transfers.pop_back();
  }
  return request;
}

void CurlHttpClient::Poll() {
  if (!impl_->multi || impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);  // does what is ready, never waits
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    // The result is passed by value, because the message is no longer valid once Finish removes
    // the handle from the multi handle.
    if (t) impl_->Finish(*t, msg->data.result);
  }
  impl_->transfers.remove_if([](const Transfer& t) { return t.easy == nullptr; });
}

std::size_t CurlHttpClient::PendingCount() const { return impl_->transfers.size(); }

}  // namespace Platform
