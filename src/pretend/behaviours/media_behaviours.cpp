/*
 * Answers pretend events with sounds, tweens, text, stamped images or a screen capture. The event
 * handlers share one path: the base class sees the event first, an inactive component then
 * declines it, and otherwise the first matching entry decides what happens and the result reports
 * the event as handled. ListReceivers has to add the same entry list that the handler matches
 * against. The combined sound and tween behaviour also writes its last tween into the owner's
 * ObjectData, from which OnLoaded restores the end state. The image stamper moves its images
 * between an idle and a shown list.
 */
#include "pretend/behaviours/media_behaviours.h"

#include "audio/audio_system.h"
#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "platform/clone.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "pretend/ptd_object.h"
#include "util/layout_ext.h"

namespace Halvane::Pretend {

namespace {

enum RendererListener { kTap = 1 };

// One starter shared by all capture components. As a function-local static it is built on first
// use, so it can be set before any component exists.
PtdScreenCapture::CaptureStarter& CaptureStarterSlot() {
  static PtdScreenCapture::CaptureStarter starter;
  return starter;
}

}  // namespace

// Null when the engine, its audio system or the manager is absent. The components keep that null
// and test it before each sound.
Audio::SfxManager* EngineSfxManager() {
  Core::HalvaneEngine* engine = Core::HalvaneEngine::Instance();
  auto* audio = engine ? engine->GetSystem<Audio::AudioSystem>() : nullptr;
  return audio ? audio->GetManager<Audio::SfxManager>() : nullptr;
}

// ---- PtdAudio ----

void PtdAudio::InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_sfxManager = EngineSfxManager();
}

bool PtdAudio::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  // The base runs before IsActive is read, so a change it makes to the active state already counts
  // for this same event.
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const AudioEv* entry = FirstMatch(m_audioEvs, ev, scope);
  if (!entry) return false;
  // Without a sound manager the event still counts as handled; only the sound is left out.
  if (m_sfxManager) m_sfxManager->PlaySound(entry->m_sfxs);
  return true;
}

void PtdAudio::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_audioEvs);
}

void PtdAudio::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_audioEvs", m_audioEvs);
}

// ---- PtdVisual ----

bool PtdVisual::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const VisualEv* entry = FirstMatch(m_visualEvs, ev, scope);
  if (!entry) return false;
  Tween::CTweenChainer& tweener = *Owner()->Tweener;
  std::vector<std::string> ids;
  // Stops take effect at once, while starts are collected and handed over in one call after the
  // loop. With a to stop, b idle and c already playing, a is stopped and its done event sent, then
  // only b is started.
  for (const TweenableData& data : entry->m_data) {
    if (data.m_tweenId.empty()) continue;
    if (data.m_shouldStop) {
      tweener.StopTween(data.m_tweenId);
      // A stop counts as done, so the done event goes out here for each stopped id.
      BroadcastEvent(entry->m_onDoneTweenEv);
    } else if (!tweener.IsTweenPlaying(data.m_tweenId)) {
      // A tween that is already playing is left to run on and is not started over.
      ids.push_back(data.m_tweenId);
    }
  }
  if (!ids.empty()) {
    // The callback runs later, so it carries its own copy of the done event and does not rely on
    // the entry.
    tweener.PlayExistingTween(ids, [this, done = entry->m_onDoneTweenEv] { BroadcastEvent(done); });
  }
  return true;
}

void PtdVisual::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_visualEvs);
}

void PtdVisual::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_visualEvs", m_visualEvs);
}

// ---- PtdAudioVisual ----

void PtdAudioVisual::InitComponent(Core::ISceneStarter* sceneStarter,
                                   IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_sfxManager = EngineSfxManager();
  // These start at set-up whether or not the component is active, and no event follows when they
  // end.
  if (!m_onStartTweenIds.empty()) Owner()->Tweener->PlayExistingTween(m_onStartTweenIds, nullptr);
}

std::string PtdAudioVisual::LastTweenKey() const {
  // The component id is part of the key, so components with different ids on one object keep
  // separate records.
  return SaveKeys::LastPlayedTween + ComponentId();
}

bool PtdAudioVisual::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const AudioVisualEv* entry = FirstMatch(m_audioVisualEvs, ev, scope);
  if (!entry) return false;
  const TweenableData& tween = entry->m_tween;
  if (!tween.m_tweenId.empty()) {
    if (tween.m_shouldStop) {
      Owner()->Tweener->StopTween(tween.m_tweenId);
      BroadcastEvent(entry->m_onDoneTweenEv);
    } else {
      Owner()->Tweener->PlayExistingTween(
          tween.m_tweenId, [this, done = entry->m_onDoneTweenEv] { BroadcastEvent(done); });
      // Recorded when the tween starts, not when it ends: a save made halfway through still leads
      // to the finished look after loading.
      Owner()->ObjectData->InsertPair(KVData(LastTweenKey(), tween.m_tweenId));
    }
  }
  // The sound does not depend on the tween part: it also plays when the entry has no tween id or
  // only stops a tween.
  if (m_sfxManager) m_sfxManager->PlaySound(entry->m_sfxs);
  return true;
}

void PtdAudioVisual::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_audioVisualEvs);
}

void PtdAudioVisual::OnLoaded() {
  PtdComponentActive::OnLoaded();
  std::string last;
  if (!Owner()->ObjectData->TryGetString(LastTweenKey(), last)) return;
  // The end state of the last animation, without playing it.
  Owner()->Tweener->PlayExistingTween(last, nullptr);
  // FastForward takes no id and works on what the tweener is playing, so it has to come after the
  // play call.
  Owner()->Tweener->FastForward();
}

void PtdAudioVisual::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_audioVisualEvs", m_audioVisualEvs);
  v("m_onStartTweenIds", m_onStartTweenIds);
}

// ---- PtdTextable ----

void PtdTextable::InitComponent(Core::ISceneStarter* sceneStarter,
                                IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  if (!m_text) Platform::Log::Error("textable on " + GetNode()->Path() + " has no text label");
}

bool PtdTextable::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const TextEv* entry = FirstMatch(m_textEvs, ev, scope);
  if (!entry) return false;
  // A missing label was reported at set-up and is skipped here; the show event is still sent and
  // the event still counts as handled.
  if (m_text) m_text->SetText(entry->m_text);
  if (m_hasShowEv) BroadcastEvent(m_onShowEv);
  return true;
}

void PtdTextable::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_textEvs);
}

void PtdTextable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_textEvs", m_textEvs);
  v("m_text", m_text);
  v("m_hasShowEv", m_hasShowEv);
  v("m_onShowEv", m_onShowEv);
}

// ---- PtdRenderer ----

void PtdRenderer::InitComponent(Core::ISceneStarter* sceneStarter,
                                IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  if (!m_reference || !m_parentArea) {
    Platform::Log::Error("renderer on " + GetNode()->Path() +
                         " has no reference image or parent area");
    // Leaving here means no tap listener is registered, so an incomplete renderer never reacts to
    // taps.
    return;
  }
  UI::CGestureHandler& gestures = Owner()->InitGestureHandler();
  gestures.SetTappable();
  gestures.OnTapListeners.Add(this, kTap, [this](Platform::Vec2 pos) { OnTap(pos); });
  // The reference is hidden and serves as the first idle image, so the first tap shows the
  // reference itself and no copy is made for it.
  m_reference->GetNode()->SetActive(false);
  m_renderers.push_back(m_reference);
}

// Takes the last idle image, or copies the reference when none is left. Three taps in a row use
// the reference and two new copies; after a flush the next three taps need no copying. Returns
// null if the copy fails, and that tap then shows nothing.
Platform::Image* PtdRenderer::TakeIdle() {
  if (!m_renderers.empty()) {
    Platform::Image* idle = m_renderers.back();
    m_renderers.pop_back();
    return idle;
  }
  Platform::Node* referenceNode = m_reference->GetNode();
  std::string error;
  std::unique_ptr<Platform::Node> copy = Platform::CloneTree(*referenceNode, &error);
  if (!copy) {
    Platform::Log::Error("renderer on " + GetNode()->Path() +
                         " cannot copy its reference: " + error);
    return nullptr;
  }
  copy->SetName("renderer");
  Platform::Node* parent =
      referenceNode->Parent() ? referenceNode->Parent() : m_parentArea->GetNode();
  // The node tree takes ownership of the copy; the idle and shown lists hold plain pointers into
  // it.
  return parent->AddChild(std::move(copy))->GetComponent<Platform::Image>();
}

void PtdRenderer::OnTap(Platform::Vec2 pos) {
  if (!IsActive() || !m_reference || !m_parentArea) return;
  Platform::Image* mark = TakeIdle();
  if (!mark) return;
  m_showings.push_back(mark);
  Platform::Node* node = mark->GetNode();
  // The position is set in world terms before the node changes parent. The scale is set last, so
  // the image ends up at 1 under the parent area whatever scale it had before.
  node->Rect().SetWorldPosition(pos);
  node->SetParent(m_parentArea->GetNode(), true);
  LayoutRectExtensions::SetScale(node->Rect(), 1.f, 1.f);
  node->SetActive(true);
  if (m_hasRenderedEv) BroadcastEvent(m_onRenderedEv);
}

// Hides the shown images and keeps them for reuse; none is destroyed. Taking them from the back
// reverses their order: shown A, B, C become idle C, B, A, so the next tap takes A again.
void PtdRenderer::Flush() {
  while (!m_showings.empty()) {
    Platform::Image* mark = m_showings.back();
    m_showings.pop_back();
    mark->GetNode()->SetActive(false);
    m_renderers.push_back(mark);
  }
}

bool PtdRenderer::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  // A matching event counts as handled even when there is nothing to flush.
  if (!IsActive() || !FirstMatch(m_flushEvs, ev, scope)) return false;
  Flush();
  return true;
}

void PtdRenderer::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_flushEvs);
}

void PtdRenderer::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_reference", m_reference);
  v("m_parentArea", m_parentArea);
  v("m_flushEvs", m_flushEvs);
  v("m_hasRenderedEv", m_hasRenderedEv);
  v("m_onRenderedEv", m_onRenderedEv);
}

// ---- PtdScreenCapture ----

void PtdScreenCapture::SetCaptureStarter(CaptureStarter starter) {
  CaptureStarterSlot() = std::move(starter);
}

bool PtdScreenCapture::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive() || !FirstMatch(m_captureEvs, ev, scope)) return false;
  const CaptureStarter& starter = CaptureStarterSlot();
  if (!starter) {
    // Reported once per component, so repeated capture events do not fill the log. The event still
    // counts as handled.
    if (!m_reportedMissing)
      Platform::Log::Error("screen capture on " + GetNode()->Path() +
                           " finds no camera; the picture is dropped");
    m_reportedMissing = true;
    return true;
  }
  // The starter makes the routine for this file name and StartRoutine runs it; the result reported
  // here says nothing about whether the picture succeeds.
  StartRoutine(starter(m_fileName));
  return true;
}

void PtdScreenCapture::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_captureEvs);
}

void PtdScreenCapture::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_captureEvs", m_captureEvs);
  v("m_fileName", m_fileName);
}

}  // namespace Halvane::Pretend
