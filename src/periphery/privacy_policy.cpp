#include "periphery/privacy_policy.h"

#include "periphery/system_lookups.h"
#include "platform/ui_components.h"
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
  if (!m_tweener->PlayExistingTween(id, done)) done();
}

void PrivacyPolicyManager::OnButtonPressed(Platform::LayoutRect* clickedImage) {
  if (!m_lockButton) ScaleImage(clickedImage, kPressedScale);
}

void PrivacyPolicyManager::OnButtonUnpressed(Platform::LayoutRect* clickedImage) {
  if (!m_lockButton) ScaleImage(clickedImage, kNormalScale);
}

void PrivacyPolicyManager::OpenLink(const std::string& url, Platform::LayoutRect* clickedImage) {
  if (m_lockButton) return;
  if (!url.empty()) Halvane::Core::HalvaneEngine::OpenURLiOS(url);
  ScaleImage(clickedImage, kNormalScale);
}

void PrivacyPolicyManager::PPClick(Platform::LayoutRect* clickedImage) {
  OpenLink(m_privacyPolicyURL, clickedImage);
}

void PrivacyPolicyManager::TOSClick(Platform::LayoutRect* clickedImage) {
  OpenLink(m_termsOfServiceURL, clickedImage);
}

void PrivacyPolicyManager::AcceptClick(Platform::LayoutRect* clickedImage) {
  if (m_lockButton || !m_persister) return;
  ScaleImage(clickedImage, kNormalScale);
  m_lockButton = true;
  m_persister->SetFirstStart(false);
  m_persister->Save();
  PlayPanelTweens("tw_disappear", [this] {
    m_lockButton = false;
    GetNode()->SetActive(false);
  });
}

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
}

}  // namespace PrivacyPolicy
