#pragma once
// The consent panel of the first start: links to the privacy policy and the terms, and an
// accept button. Accepting hides it for good; the answer lives in "privacypolicy.txt".
#include <memory>
#include <string>

#include "core/engine.h"
#include "core/persister.h"
#include "core/timer.h"
#include "platform/input.h"
#include "platform/node_script.h"
#include "tween/chainer.h"

namespace Platform {
class CanvasGroup;
class LayoutRect;
class Text;
}  // namespace Platform

namespace Halvane::Pretend {
class PtdSystem;
}
namespace Halvane::Serialization {
class GamePersisters;
}

namespace PrivacyPolicy {

struct PrivacyPolicyPersisterData {
  bool m_firstStart = true;  // not accepted yet
  void Reflect(Platform::FieldVisitor& v) { v("m_firstStart", m_firstStart); }
};

// Written only when the file is first made and on acceptance: saving all persisters leaves
// it alone.
class PrivacyPolicyPersister
    : public Platform::NodeScript,
      public Halvane::Serialization::Persister<PrivacyPolicyPersisterData> {
 public:
  static constexpr const char* filename = "privacypolicy.txt";
  PrivacyPolicyPersister() : Persister(filename) {}

  void Init(Halvane::Serialization::IDataSerializer& serializer) override;
  void Save(Halvane::Serialization::IDataSerializer&) override {}
  // Writes the record with the serializer it was initialised with.
  void Save();

  bool FirstStart() const { return m_data.m_firstStart; }
  void SetFirstStart(bool firstStart) { m_data.m_firstStart = firstStart; }

 private:
  Halvane::Serialization::IDataSerializer* m_dataSerializer = nullptr;
};

// The policy or the terms as text shipped with the game, for when no web address is
// configured: it reads offline and asks no grown-up to leave the app. A page over the panel
// whose text a finger drags up and down; its close button hides it.
class PolicyPage : public Platform::NodeScript, public Platform::PointerReceiver {
 public:
  // Shows `text` from its top.
  void Open(const std::string& text);
  void Close();
  bool IsOpen() const { return GetNode()->ActiveSelf(); }
  // How far the text is scrolled, in layout units from its top; at most ScrollRange().
  float Scrolled() const { return m_scrolled; }
  float ScrollRange() const;

  void OnPointerEvent(Platform::PointerEventKind kind,
                      const Platform::PointerEventData& data) override;
  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured: the text, a child of the viewport (a masked rectangle) anchored to its top.
  Platform::Text* m_text = nullptr;
  Platform::LayoutRect* m_viewport = nullptr;

 private:
  void ScrollTo(float scrolled);

  float m_scrolled = 0.f;
};

class PrivacyPolicyManager : public Platform::NodeScript, public Halvane::Core::ISystem {
 public:
  PrivacyPolicyManager();
  ~PrivacyPolicyManager() override;

  void InitSystem() override {}
  void StartSystem(Halvane::Core::HalvaneEngine* engine) override;
  void UpdateSystem(float dt) override;
  void OnChangeScene(int) override {}

  // Bound to the panel's buttons, each given the pressed button's image; ignored while locked.
  void OnButtonPressed(Platform::LayoutRect* clickedImage);
  void OnButtonUnpressed(Platform::LayoutRect* clickedImage);
  void PPClick(Platform::LayoutRect* clickedImage);
  void TOSClick(Platform::LayoutRect* clickedImage);
  void AcceptClick(Platform::LayoutRect* clickedImage);

  bool IsLocked() const { return m_lockButton; }

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  std::string m_privacyPolicyURL;
  std::string m_termsOfServiceURL;
  float m_appearDelay = 0.f;
  Platform::CanvasGroup* m_content = nullptr;
  // Shows the text resources "PrivacyPolicy" and "TermsOfService" for an empty address.
  PolicyPage* m_page = nullptr;

 private:
  // Plays `id` on a new chainer of the panel's tweens; `finished` runs once they end, or at
  // once when the panel has no such tween (the panel must never stay locked).
  void PlayPanelTweens(const char* id, std::function<void()> finished);
  // The address, or without one the text resource `textName` on the page.
  void OpenLink(const std::string& url, const char* textName, Platform::LayoutRect* clickedImage);

  Halvane::Pretend::PtdSystem* m_system = nullptr;
  Halvane::Serialization::GamePersisters* m_gamePersisters = nullptr;
  PrivacyPolicyPersister* m_persister = nullptr;
  std::unique_ptr<Halvane::Chrono::Timer> m_appearTimer;
  std::unique_ptr<Halvane::Tween::CTweenChainer> m_tweener;
  // The chainer is done; dropped once its Update has returned.
  bool m_dropTweener = false;
  bool m_lockButton = false;
};

}  // namespace PrivacyPolicy
