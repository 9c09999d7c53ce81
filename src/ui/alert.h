#pragma once
// A modal message box: a title, a text and optional yes and no buttons. Show first, then set
// the content: showing clears it. Every setter returns the alert, so calls chain.
#include <functional>
#include <string>

#include "platform/node_script.h"

namespace Platform {
class Text;
}

namespace Halvane::UI {

class UIAlert : public Platform::NodeScript {
 public:
  using Callback = std::function<void()>;

  UIAlert& InitAlert() { return Show(false); }
  UIAlert& Show(bool flag);
  UIAlert& SetTitle(const std::string& txt);
  UIAlert& SetDescription(const std::string& txt);
  // Shows that button; its press runs the callback once and closes the alert.
  UIAlert& BindYes(Callback callback);
  UIAlert& BindNo(Callback callback);
  void OnYes();
  void OnNo();

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Platform::Text* m_title = nullptr;
  Platform::Text* m_desc = nullptr;
  Platform::Node* m_buttonYes = nullptr;
  Platform::Node* m_buttonNo = nullptr;

 private:
  void Clear();
  void Answer(Callback& callback);

  Callback m_callbackYes;
  Callback m_callbackNo;
};

}  // namespace Halvane::UI
