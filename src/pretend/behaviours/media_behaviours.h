#pragma once
// How a scene answers events with sound, animation, text and marks: sounds, the owner's named
// tweens, a text label, copies of an image left where the child taps, and a picture of the
// screen.
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/routine.h"
#include "pretend/component.h"
#include "pretend/event_descriptors.h"

namespace Platform {
class Image;
class LayoutRect;
class Text;
}  // namespace Platform

namespace Halvane::Audio {
class SfxManager;
}  // namespace Halvane::Audio

namespace Halvane::Pretend {

// The engine root's sound-effect manager; null when there is no audio system.
Audio::SfxManager* EngineSfxManager();

class PtdAudio : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<AudioEv> m_audioEvs;

 private:
  Audio::SfxManager* m_sfxManager = nullptr;
};

// Plays or stops the owner's tweens by id.
class PtdVisual : public PtdComponentActive {
 public:
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<VisualEv> m_visualEvs;
};

// Sound and one tween per event; the last tween played is saved, so that a reload shows its
// end state at once.
class PtdAudioVisual : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void OnLoaded() override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<AudioVisualEv> m_audioVisualEvs;
  std::vector<std::string> m_onStartTweenIds;

 private:
  std::string LastTweenKey() const;

  Audio::SfxManager* m_sfxManager = nullptr;
};

class PtdTextable : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<TextEv> m_textEvs;
  Platform::Text* m_text = nullptr;
  bool m_hasShowEv = false;
  BaseSenderEv m_onShowEv;
};

// Leaves a copy of an image at every tap, as many as the child taps, until an event clears them.
class PtdRenderer : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void OnTap(Platform::Vec2 pos);
  // Every shown mark is hidden and idle again.
  void Flush();
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Platform::Image* m_reference = nullptr;
  Platform::LayoutRect* m_parentArea = nullptr;
  std::vector<RendererEv> m_flushEvs;
  bool m_hasRenderedEv = false;
  BaseSenderEv m_onRenderedEv;

  // Run-time stacks: idle marks and shown ones.
  std::vector<Platform::Image*> m_renderers;
  std::vector<Platform::Image*> m_showings;

 private:
  Platform::Image* TakeIdle();
};

// Saves a picture of the screen. The device camera belongs to the program around the
// framework, which hands over how to start a capture.
class PtdScreenCapture : public PtdComponentActive {
 public:
  // A stepped routine that captures the screen into pictures named after `fileName`.
  using CaptureStarter = std::function<Platform::Routine(const std::string& fileName)>;
  static void SetCaptureStarter(CaptureStarter starter);

  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;

  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<ScreenCaptureEv> m_captureEvs;
  std::string m_fileName;

 private:
  bool m_reportedMissing = false;  // one line, not one per picture
};

}  // namespace Halvane::Pretend
