#pragma once
// The parental gate the program shows before any link leaves the app: a number of several
// digits is written out in words, and only typing its digits on the keypad lets the link
// through. A wrong number or the close button drops the link; a wrong number also starts a
// wait that grows with every wrong number in a row, during which the gate asks nothing. So a
// child tapping at random (or chance) does not get out: one try in a thousand at best, and
// fewer tries the longer it goes on. The panel offers itself to the world's link opener when
// that opener is gated.
#include <cstdint>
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
  // Runs the wait after a wrong number.
  void UpdateSystem(float dt) override;
  void OnChangeScene(int) override {}

  // Shows a new question; a question already open is replaced, and its link dropped. While
  // the wait after a wrong number runs, the panel only says so and the link is dropped.
  void Ask(std::function<void()> passed) override;
  // Key `key` types the digit `key`.
  void Choose(std::size_t key);
  void Close();

  bool IsOpen() const { return GetNode()->ActiveSelf(); }
  int Answer() const { return m_answer; }
  bool IsWaiting() const { return m_waitLeft > 0.f; }
  // Since the start: questions shown, numbers typed right, numbers typed wrong.
  long QuestionsAsked() const { return m_asked; }
  long Passes() const { return m_passes; }
  long WrongNumbers() const { return m_wrongs; }
  float WaitLeft() const { return m_waitLeft; }

  // Why keys and digits cannot make a gate that chance fails to pass; empty when they can.
  static std::string SettingsProblem(std::size_t keys, std::int32_t digits);
  // The problem of the gate on `node`, for the content check; empty when it has none.
  static std::string ProblemOn(const Platform::Node& node);
  // Seconds of the wait after the given number of wrong numbers in a row (from 1).
  static float WaitAfter(int wrongInARow);

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured: the question's label, the keypad (key i types digit i, with a label on its
  // node), the close button, the digits typed so far (optional), the digits of a number.
  Platform::Text* m_prompt = nullptr;
  std::vector<Platform::Button*> m_choices;
  Platform::Button* m_close = nullptr;
  Platform::Text* m_entry = nullptr;
  std::int32_t m_digits = 3;

 private:
  void ShowKeys(bool shown);
  void ShowEntry();

  Platform::GatedUrlOpener* m_opener = nullptr;
  std::function<void()> m_passed;
  int m_answer = 0;
  std::string m_typed;
  int m_wrongInARow = 0;
  long m_asked = 0;
  long m_passes = 0;
  long m_wrongs = 0;
  float m_waitLeft = 0.f;
  bool m_listening = false;
};

// "zero" to "nine hundred ninety-nine thousand nine hundred ninety-nine".
std::string NumberInWords(int n);

}  // namespace Halvane::Periphery
