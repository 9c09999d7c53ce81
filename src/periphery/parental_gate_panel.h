#pragma once
// The parental gate the program shows before any link leaves the app: a number is written out
// in words, and only a tap on its digits among four choices lets the link through. A wrong
// tap or the close button drops the link. The panel offers itself to the world's link opener
// when that opener is gated.
#include <functional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/links.h"
#include "platform/node_script.h"

namespace Platform {
class Button;
class Text;
}  // namespace Platform

namespace Halvane::Periphery {

class ParentalGatePanel : public Platform::NodeScript,
                          public Core::ISystem,
                          public Platform::ParentalGate {
 public:
  ~ParentalGatePanel() override;

  void InitSystem() override;
  void StartSystem(Core::HalvaneEngine*) override {}
  void UpdateSystem(float) override {}
  void OnChangeScene(int) override {}

  // Shows a new question; a question already open is replaced, and its link dropped.
  void Ask(std::function<void()> passed) override;
  void Choose(std::size_t choice);
  void Close();

  bool IsOpen() const { return GetNode()->ActiveSelf(); }
  int Answer() const { return m_answer; }

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured: the question's label, four buttons each with a label on its node, a close
  // button.
  Platform::Text* m_prompt = nullptr;
  std::vector<Platform::Button*> m_choices;
  Platform::Button* m_close = nullptr;

 private:
  Platform::GatedUrlOpener* m_opener = nullptr;
  std::function<void()> m_passed;
  std::vector<int> m_numbers;
  int m_answer = 0;
  bool m_listening = false;
};

// "one" to "twenty".
std::string NumberInWords(int n);

}  // namespace Halvane::Periphery
