/*
 * Asks for a number spelled out in words and runs the callback it was given once the same digits
 * are tapped in. Ask either refuses, announces the remaining wait, or draws a number and keeps the
 * callback in m_passed; Choose collects digits and settles the question when enough are typed. A
 * non-null m_passed marks a live question, so clearing it is how a link gets dropped. InitSystem
 * must run first, as it wires the keys and registers the panel with the link opener. The wait runs
 * down only through UpdateSystem.
 */
#include "periphery/parental_gate_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "util/math_extensions.h"

namespace Halvane::Periphery {

namespace {

constexpr std::size_t kMaxKeys = 10;  // one per digit
constexpr std::int32_t kMinDigits = 2;
constexpr std::int32_t kMaxDigits = 6;  // what NumberInWords says
// A random answer may pass at most once in this many tries.
constexpr double kLeastOdds = 1000.0;
constexpr float kFirstWaits[] = {5.f, 30.f};
constexpr float kLongestWait = 30.f * 60.f;

// Expects 0 to 999. 342 gives "three hundred forty-two", 300 stops after "three hundred", and 0
// gives "zero", which is why callers skip a zero remainder themselves.
std::string BelowThousand(int n) {
  static const char* const kSmall[] = {"zero",    "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  // The first two entries are never read, because numbers below 20 return earlier.
  static const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                      "fifty", "sixty", "seventy", "eighty", "ninety"};
  std::string words;
  if (n >= 100) {
    words = std::string(kSmall[n / 100]) + " hundred";
    n %= 100;
    if (n == 0) return words;
    words += ' ';
  }
  if (n < 20) return words + kSmall[n];
  words += kTens[n / 10];
  if (n % 10 != 0) words += std::string("-") + kSmall[n % 10];
  return words;
}

}  // namespace

std::string NumberInWords(int n) {
  // Numbers outside the range that can be worded come back as plain digits.
  if (n < 0 || n > 999999) return std::to_string(n);
  if (n < 1000) return BelowThousand(n);
  // 12345 splits into 12 and 345: "twelve thousand three hundred forty-five". 5000 has no
  // remainder and ends at "five thousand".
  std::string words = BelowThousand(n / 1000) + " thousand";
  if (n % 1000 != 0) words += ' ' + BelowThousand(n % 1000);
  return words;
}

// Ten keys with 3 digits make 1000 sequences and just pass; nine keys with 3 digits make 729 and
// are refused, while four keys with 5 digits make 1024 and pass.
std::string ParentalGatePanel::SettingsProblem(std::size_t keys, std::int32_t digits) {
  if (keys < 2 || keys > kMaxKeys)
    return "has " + std::to_string(keys) + " keys; a keypad has 2 to 10, key i types digit i";
  if (digits < kMinDigits || digits > kMaxDigits)
    return "asks for " + std::to_string(digits) + " digits; it takes 2 to 6";
  // A random tapper types one of keys^digits sequences, and one of them is right.
  if (std::pow(static_cast<double>(keys), digits) < kLeastOdds)
    return "with " + std::to_string(keys) + " keys and " + std::to_string(digits) +
           " digits lets a random answer through more often than once in 1000";
  return {};
}

std::string ParentalGatePanel::ProblemOn(const Platform::Node& node) {
  const auto* gate = node.GetComponent<ParentalGatePanel>();
  if (!gate) return {};
  if (!gate->m_prompt) return "has no question to show";
  const std::string problem = SettingsProblem(gate->m_choices.size(), gate->m_digits);
  return problem.empty() ? problem : "parental gate " + problem;
}

// Successive waits are 5, 30, 60, 120, 240, 480 and 960 seconds; the eighth would be 1920 and is
// cut to 1800.
float ParentalGatePanel::WaitAfter(int wrongInARow) {
  if (wrongInARow <= 0) return 0.f;
  if (wrongInARow <= 2) return kFirstWaits[wrongInARow - 1];
  // Then it doubles; the exponent is bounded before it is used.
  const int doublings = std::min(wrongInARow - 2, 16);
  return std::min(kFirstWaits[1] * std::exp2(static_cast<float>(doublings)), kLongestWait);
}

ParentalGatePanel::~ParentalGatePanel() {
  // Another panel may have registered since, and its registration must survive this one's end.
  if (m_opener && m_opener->Gate() == this) m_opener->SetGate(nullptr);
}

void ParentalGatePanel::InitSystem() {
  GetNode()->SetActive(false);
  // Listeners are added once even if InitSystem runs again; a second set would make one tap type
  // its digit twice.
  if (!m_listening) {
    m_listening = true;
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
      if (!m_choices[i]) continue;
      m_choices[i]->AddClickListener([this, i] { Choose(i); });
      if (auto* label = m_choices[i]->GetNode()->GetComponentInChildren<Platform::Text>(true))
        label->SetText(std::to_string(i));
    }
    if (m_close) m_close->AddClickListener([this] { Close(); });
  }
  Platform::World* world = GetWorld();
  // Stays null when the world's link service is not a gated opener, and the panel then registers
  // nowhere.
  m_opener = world ? dynamic_cast<Platform::GatedUrlOpener*>(world->GetServices().links) : nullptr;
  if (m_opener) m_opener->SetGate(this);
}

void ParentalGatePanel::UpdateSystem(float dt) {
  if (m_waitLeft <= 0.f) return;
  // A negative dt counts as zero, so it cannot lengthen the wait.
  m_waitLeft = std::max(0.f, m_waitLeft - std::max(dt, 0.f));
}

void ParentalGatePanel::ShowKeys(bool shown) {
  for (Platform::Button* key : m_choices)
    if (key) key->GetNode()->SetActive(shown);
}

// Shows typed digits and blanks for the rest: "4 0 _" after two of three digits.
void ParentalGatePanel::ShowEntry() {
  if (!m_entry) return;
  std::string text;
  for (std::int32_t i = 0; i < m_digits; ++i) {
    if (i > 0) text += ' ';
    text +=
        static_cast<std::size_t>(i) < m_typed.size() ? m_typed[static_cast<std::size_t>(i)] : '_';
  }
  m_entry->SetText(text);
}

void ParentalGatePanel::Ask(std::function<void()> passed) {
  // Dropped before any check, so the earlier link is gone whichever way this call ends.
  m_passed = nullptr;
  m_typed.clear();
  const std::string problem = SettingsProblem(m_choices.size(), m_digits);
  if (!m_prompt || !problem.empty()) {
    Platform::Log::Error("parental gate " + GetNode()->Path() + " " +
                         (m_prompt ? problem : std::string("has no question to show")) +
                         "; link dropped");
    return;
  }
  if (IsWaiting()) {
    // Rounded up, so 4.2 seconds left reads as 5 and the text does not say 0 while the wait runs.
    // m_passed stays null here, so a new question needs another Ask once the wait is over.
    m_prompt->SetText("Grown-ups only: please try again in " +
                      std::to_string(static_cast<int>(std::ceil(m_waitLeft))) + " seconds");
    ShowKeys(false);
    if (m_entry) m_entry->SetText("");
    GetNode()->SetActive(true);
    return;
  }
  // Digits come from the keys there are; the first is never 0, so the words name them all.
  RandomGenerator random = MathExtensions::GetRandom();
  const int keys = static_cast<int>(m_choices.size());
  // The upper bound is exclusive. With ten keys and 3 digits the first digit is 1 to 9 and the
  // others 0 to 9; "407" becomes 407 and is asked as "four hundred seven". A leading 0 would be
  // lost in the int and no typed text could match.
  std::string digits(1, static_cast<char>('0' + random.Next(1, keys)));
  while (digits.size() < static_cast<std::size_t>(m_digits))
    digits += static_cast<char>('0' + random.Next(0, keys));
  m_answer = std::stoi(digits);
  m_prompt->SetText("Grown-ups only: type " + NumberInWords(m_answer));
  ShowKeys(true);
  ShowEntry();
  m_passed = std::move(passed);
  ++m_asked;
  GetNode()->SetActive(true);
}

void ParentalGatePanel::Choose(std::size_t key) {
  if (!IsOpen() || IsWaiting() || !m_passed || key >= m_choices.size()) return;
  m_typed += static_cast<char>('0' + key);
  ShowEntry();
  if (m_typed.size() < static_cast<std::size_t>(m_digits)) return;
  // The callback is taken out and the question fully closed before it runs, so it may call Ask
  // without the new question being overwritten here. A moved-from std::function has no specified
  // content, hence the explicit null.
  std::function<void()> passed = std::move(m_passed);
  m_passed = nullptr;
  const bool right = m_typed == std::to_string(m_answer);
  m_typed.clear();
  GetNode()->SetActive(false);
  if (right) {
    m_wrongInARow = 0;
    ++m_passes;
    passed();
    return;
  }
  ++m_wrongs;
  // The cap keeps the counter from overflowing; the wait reached its maximum long before.
  m_wrongInARow = std::min(m_wrongInARow + 1, 1000);
  m_waitLeft = WaitAfter(m_wrongInARow);
  Platform::Log::Info("parental gate: wrong number, next question in " +
                      std::to_string(static_cast<int>(m_waitLeft)) + " s");
}

// Closing counts as neither right nor wrong: the run of wrong numbers and any wait stay as they
// are.
void ParentalGatePanel::Close() {
  m_passed = nullptr;
  m_typed.clear();
  GetNode()->SetActive(false);
}

void ParentalGatePanel::Reflect(Platform::FieldVisitor& v) {
  v("m_prompt", m_prompt);
  v("m_choices", m_choices);
  v("m_close", m_close);
  v("m_entry", m_entry);
  v("m_digits", m_digits);
}

}  // namespace Halvane::Periphery
