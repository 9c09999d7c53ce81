#pragma once
// Opening web links from the browser: a new tab that cannot reach back into the game. Put a
// GatedUrlOpener in front of it, as on the desktop.
#include "platform/links.h"

namespace Platform::Web {

class BrowserUrlOpener final : public UrlOpener {
 public:
  // Only plain http and https addresses; anything else (javascript:, data:) is refused.
  bool Open(const std::string& url) override;
};

}  // namespace Platform::Web
