#include "periphery/parental_gate_panel.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "util/math_extensions.h"

namespace Halvane::Periphery {

namespace {
constexpr int kLargest = 20;
}

std::string NumberInWords(int n) {
  static const char* const kWords[] = {
      "zero",     "one",     "two",     "three",     "four",     "five",     "six",
      "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
      "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
  return n >= 0 && n <= kLargest ? kWords[n] : std::to_string(n);
}

ParentalGatePanel::~ParentalGatePanel() {
  if (m_opener && m_opener->Gate() == this) m_opener->SetGate(nullptr);
}

void ParentalGatePanel::InitSystem() {
  GetNode()->SetActive(false);
  if (!m_listening) {
    m_listening = true;
    for (std::size_t i = 0; i < m_choices.size(); ++i)
      if (m_choices[i]) m_choices[i]->AddClickListener([this, i] { Choose(i); });
    if (m_close) m_close->AddClickListener([this] { Close(); });
  }
  Platform::World* world = GetWorld();
  m_opener = world ? dynamic_cast<Platform::GatedUrlOpener*>(world->GetServices().links) : nullptr;
  if (m_opener) m_opener->SetGate(this);
}

void ParentalGatePanel::Ask(std::function<void()> passed) {
  if (m_choices.empty() || !m_prompt) {
    Platform::Log::Error("parental gate " + GetNode()->Path() +
                         " has no question to show; link dropped");
    return;
  }
  RandomGenerator random = MathExtensions::GetRandom();
  m_numbers.clear();
  while (m_numbers.size() < m_choices.size()) {
    const int n = random.Next(1, kLargest + 1);
    if (std::find(m_numbers.begin(), m_numbers.end(), n) == m_numbers.end()) m_numbers.push_back(n);
  }
  m_answer =
      m_numbers[static_cast<std::size_t>(random.Next(0, static_cast<int>(m_numbers.size())))];
  m_prompt->SetText("Grown-ups only: tap " + NumberInWords(m_answer));
  for (std::size_t i = 0; i < m_choices.size(); ++i) {
    if (!m_choices[i]) continue;
    if (auto* label = m_choices[i]->GetNode()->GetComponentInChildren<Platform::Text>(true))
      label->SetText(std::to_string(m_numbers[i]));
  }
  m_passed = std::move(passed);
  GetNode()->SetActive(true);
}

void ParentalGatePanel::Choose(std::size_t choice) {
  if (!IsOpen() || choice >= m_numbers.size()) return;
  std::function<void()> passed = std::move(m_passed);
  m_passed = nullptr;
  GetNode()->SetActive(false);
  if (m_numbers[choice] == m_answer && passed) passed();
}

void ParentalGatePanel::Close() {
  m_passed = nullptr;
  GetNode()->SetActive(false);
}

void ParentalGatePanel::Reflect(Platform::FieldVisitor& v) {
  v("m_prompt", m_prompt);
  v("m_choices", m_choices);
  v("m_close", m_close);
}

}  // namespace Halvane::Periphery
