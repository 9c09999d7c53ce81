#include "platform/web/browser_links.h"

#include "platform/log.h"
#include "platform/web/glue.h"

namespace Platform::Web {

bool BrowserUrlOpener::Open(const std::string& url) {
  if (!IsWebLink(url)) {
    // IsWebLink refuses control characters, so the address prints on one line.
    Log::Error("link refused, not a web address: " +
               std::string(url.size() > 200 ? url.substr(0, 200) : url));
    return false;
  }
  hv_open_url(url.c_str());
  return true;
}

}  // namespace Platform::Web
