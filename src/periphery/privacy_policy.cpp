/*
 * Shows the consent panel on a first start, lets the player read the two documents and remembers
 * the acceptance. StartSystem decides whether the panel appears at all; UpdateSystem then runs the
 * delay and the panel tweens, and AcceptClick stores the answer and plays the panel out.
 * m_lockButton is shared by the handlers and makes them ignore input while the panel appears or
 * disappears. A document opens as a link when an address is set, otherwise as text on the
 * PolicyPage, which scrolls by dragging.
 */
#include "periphery/privacy_policy.h"

#include <algorithm>

#include "periphery/system_lookups.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/ptd_system.h"

namespace PrivacyPolicy {

namespace {
constexpr const char* kWho = "privacy policy";
constexpr Platform::Vec3 kPressedScale{0.95f, 0.95f, 1.f};
constexpr Platform::Vec3 kNormalScale{1.f, 1.f, 1.f};

void ScaleImage(Platform::LayoutRect* image, Platform::Vec3 scale) {
  if (image) image->SetLocalScale(scale);
}
}  // namespace

void PrivacyPolicyPersister::Init(Halvane::Serialization::IDataSerializer& serializer) {
  m_dataSerializer = &serializer;
  m_data = Halvane::Serialization::LoadOrCreate<PrivacyPolicyPersisterData>(serializer, GetPath());
}

void PrivacyPolicyPersister::Save() {
  // Does nothing before Init, as there is no serializer to write with.
  if (m_dataSerializer) m_dataSerializer->Save(m_data, GetPath());
}

PrivacyPolicyManager::PrivacyPolicyManager() = default;
PrivacyPolicyManager::~PrivacyPolicyManager() = default;

void PrivacyPolicyManager::StartSystem(Halvane::Core::HalvaneEngine* engine) {
  using namespace Halvane::Periphery;
  m_system = FindPtdSystem(engine, kWho);
  m_gamePersisters = FindGamePersisters(engine, kWho);
  m_persister = FindPersister<PrivacyPolicyPersister>(engine, kWho, "privacy policy persister");
  // Without the file there is no way to remember an answer: never show.
  if (!m_persister || !m_persister->FirstStart() || !m_system || !m_system->m_PPTOSActive) {
    GetNode()->SetActive(false);
    return;
  }
  GetNode()->SetActive(true);
  // The content stays invisible and the buttons locked until the appear tween has finished.
  if (m_content) m_content->SetAlpha(0.f);
  m_appearTimer = std::make_unique<Halvane::Chrono::Timer>(m_appearDelay);
  m_lockButton = true;
}

void PrivacyPolicyManager::UpdateSystem(float dt) {
  if (m_appearTimer && !m_appearTimer->UpdateTimer(dt)) {
    m_appearTimer.reset();
    PlayPanelTweens("tw_appear", [this] {
      if (m_content) m_content->SetAlpha(1.f);
      m_lockButton = false;
    });
  }
  // The finished callback can run inside this Update, and destroying the tweener there would
  // destroy the object still executing. The callback therefore only sets m_dropTweener, and the
  // tweener is released here afterwards.
  if (m_tweener) m_tweener->Update(dt);
  if (m_dropTweener) {
    m_tweener.reset();
    m_dropTweener = false;
  }
}

void PrivacyPolicyManager::PlayPanelTweens(const char* id, std::function<void()> finished) {
  m_tweener = std::make_unique<Halvane::Tween::CTweenChainer>();
  m_tweener->Add(GetNode(), true);
  m_dropTweener = false;
  auto done = [this, finished] {
    m_dropTweener = true;
    finished();
  };
  // When the tween cannot be played, the end is reported at once; otherwise the buttons would stay
  // locked and an accepted panel would stay open.
  if (!m_tweener->PlayExistingTween(id, done)) done();
}

void PrivacyPolicyManager::OnButtonPressed(Platform::LayoutRect* clickedImage) {
  if (!m_lockButton) ScaleImage(clickedImage, kPressedScale);
}

void PrivacyPolicyManager::OnButtonUnpressed(Platform::LayoutRect* clickedImage) {
  if (!m_lockButton) ScaleImage(clickedImage, kNormalScale);
}

void PrivacyPolicyManager::OpenLink(const std::string& url, const char* textName,
                                    Platform::LayoutRect* clickedImage) {
  if (m_lockButton) return;
  // Undoes the shrink to 0.95 from the press.
  ScaleImage(clickedImage, kNormalScale);
  // A configured address wins over the built-in text; textName serves both to find that text and
  // to name it in the error.
  if (!url.empty()) {
    Halvane::Core::HalvaneEngine::OpenURLiOS(url);
    return;
  }
  const Platform::World* world = GetWorld();
  const Platform::Resources* resources = world ? world->GetServices().resources : nullptr;
  const std::string* text = resources ? resources->GetText(textName) : nullptr;
  if (m_page && text)
    m_page->Open(*text);
  else
    Platform::Log::Error(std::string("privacy policy : no address and no text ") + textName);
}

void PrivacyPolicyManager::PPClick(Platform::LayoutRect* clickedImage) {
  OpenLink(m_privacyPolicyURL, "PrivacyPolicy", clickedImage);
}

void PrivacyPolicyManager::TOSClick(Platform::LayoutRect* clickedImage) {
  OpenLink(m_termsOfServiceURL, "TermsOfService", clickedImage);
}

// --- the page ----------------------------------------------------------------------------------

namespace {
// The text's lines are laid out this far apart, in font sizes.
constexpr float kLineSpacing = 1.25f;
}  // namespace

void PolicyPage::Open(const std::string& text) {
  if (m_text) {
    m_text->SetText(text);
    // One more line than there are newlines: a text with one newline at font size 20 gets 2 * 20 *
    // 1.25 = 50 units of height. This must be set before ScrollTo, whose limit depends on it.
    const float lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    Platform::LayoutRect& rect = m_text->GetNode()->Rect();
    rect.SetRectSize({rect.Width(), lines * m_text->FontSize() * kLineSpacing});
  }
  GetNode()->SetActive(true);
  ScrollTo(0.f);
}

void PolicyPage::Close() { GetNode()->SetActive(false); }

float PolicyPage::ScrollRange() const {
  if (!m_text || !m_viewport) return 0.f;
  // A text 1000 high in a viewport of 400 can scroll by 600; one that fits gives 0, which also
  // keeps the bounds of the clamp in ScrollTo in order.
  return std::max(0.f, m_text->GetNode()->Rect().Height() - m_viewport->Height());
}

void PolicyPage::ScrollTo(float scrolled) {
  m_scrolled = std::clamp(scrolled, 0.f, ScrollRange());
  // Scrolling down moves the text up, so the offset is used directly as its y position.
  if (m_text) m_text->GetNode()->Rect().SetAnchoredPosition({0.f, m_scrolled});
}

void PolicyPage::OnPointerEvent(Platform::PointerEventKind kind,
                                const Platform::PointerEventData& data) {
  if (kind != Platform::PointerEventKind::Drag || !m_text) return;
  // Pixels to layout units: the drag follows the finger whatever the screen's size.
  const float scale = m_text->GetNode()->Rect().LossyScale().y;
  // A drag of 30 pixels at scale 1.5 scrolls 20 units. The check avoids dividing by a zero scale.
  if (scale > 0.f) ScrollTo(m_scrolled + data.delta.y / scale);
}

void PolicyPage::Actions(Platform::ActionList& list) {
  list.Add("Close", std::function<void()>([this] { Close(); }));
}

void PolicyPage::Reflect(Platform::FieldVisitor& v) {
  v("m_text", m_text);
  v("m_viewport", m_viewport);
}

void PrivacyPolicyManager::AcceptClick(Platform::LayoutRect* clickedImage) {
  if (m_lockButton || !m_persister) return;
  ScaleImage(clickedImage, kNormalScale);
  // Locked again so that a second tap during the disappear tween cannot accept twice.
  m_lockButton = true;
  m_persister->SetFirstStart(false);
  // Saved before the tween starts, so the answer does not depend on the animation reaching its
  // end.
  m_persister->Save();
  PlayPanelTweens("tw_disappear", [this] {
    m_lockButton = false;
    GetNode()->SetActive(false);
  });
}

// These handlers receive the image that was touched, so they can scale it; the page's Close takes
// no argument and is registered with a different signature.
void PrivacyPolicyManager::Actions(Platform::ActionList& list) {
  using Handler = std::function<void(Platform::LayoutRect*)>;
  list.Add("OnButtonPressed", Handler([this](Platform::LayoutRect* r) { OnButtonPressed(r); }));
  list.Add("OnButtonUnpressed", Handler([this](Platform::LayoutRect* r) { OnButtonUnpressed(r); }));
  list.Add("PPClick", Handler([this](Platform::LayoutRect* r) { PPClick(r); }));
  list.Add("TOSClick", Handler([this](Platform::LayoutRect* r) { TOSClick(r); }));
  list.Add("AcceptClick", Handler([this](Platform::LayoutRect* r) { AcceptClick(r); }));
}

void PrivacyPolicyManager::Reflect(Platform::FieldVisitor& v) {
  v("m_privacyPolicyURL", m_privacyPolicyURL);
  v("m_termsOfServiceURL", m_termsOfServiceURL);
  v("m_appearDelay", m_appearDelay);
  v("m_content", m_content);
  v("m_page", m_page);
}

}  // namespace PrivacyPolicy
