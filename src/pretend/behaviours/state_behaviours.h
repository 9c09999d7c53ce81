#pragma once
// Small pieces of scene state that events change, so that scenes are wired without code:
// shown or hidden nodes, counters, random numbers, sequences of objects, solved puzzles and a
// scrolling strip of pictures to pick from.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "pretend/capabilities.h"
#include "pretend/component.h"
#include "pretend/event_descriptors.h"
#include "ui/gesture_handler.h"

namespace Platform {
class Image;
class LayoutRect;
}  // namespace Platform

namespace Halvane::UI {
class CScrollable;
}  // namespace Halvane::UI

namespace Halvane::Pretend {

// Shows or hides a node (the owner's, unless the event names another).
class PtdActivator : public PtdComponentActive {
 public:
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<VisibilityEv> m_visibilityEv;
};

// Flips whether the owner's node is shown.
class PtdToggleActive : public PtdComponentActive {
 public:
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<BaseReceiverEv> m_toggleEvs;
};

class PtdCounter : public PtdComponentActive {
 public:
  // Delta events change the count and report every count at or over the maximum; max events
  // only move the maximum.
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<CounterDeltaEv> m_deltaEvs;
  std::vector<CounterMaxEv> m_maxEvs;
  bool m_hasMaxEv = false;
  std::int32_t m_maxCounter = 0;
  BaseSenderEv m_onExceedMaxEv;

  std::int32_t m_cur = 0;
};

class PtdRandomNumber : public PtdComponentActive {
 public:
  using RandomNumberEvent = Pretend::RandomNumberEvent;

  // Uniform in [min(a, b), max(a, b)], both ends included, from a fresh generator.
  static std::int32_t Draw(std::int32_t a, std::int32_t b);

  // With m_randomOnStart: "ev_startrandom" + n from the behaviour's node name.
  void OnStartGame() override;
  // The template's event id followed by the number drawn in its range.
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  static constexpr const char* StartEventPrefix = "ev_startrandom";

  std::vector<RandomNumberEvent> m_randomNumberEvs;
  bool m_randomOnStart = false;
  std::int32_t m_minNumber = 0;
  std::int32_t m_maxNumber = 0;
};

// Shows one object of a list at a time, stepping forwards and backwards on events; each step
// plays the leaving object's done tween and the coming object's start tween.
class PtdSequential : public PtdComponentActive, public IUpdateableComponent {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  // The previous object is hidden once its tweens have finished.
  void UpdateComponent(float dt) override;
  void PlaySequence();
  // The current or the previous object plays its start and its done tween at once.
  bool IsPlaying() const;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<PtdObject*> m_sequences;
  std::string m_startTweenId;
  std::string m_doneTweenId;
  std::vector<SequentialEv> m_nextEvs;
  std::vector<SequentialEv> m_prevEvs;
  bool m_hasLastEv = false;
  BaseSenderEv m_onLastEv;

  PtdObject* m_cur = nullptr;
  PtdObject* m_prev = nullptr;
  std::int32_t m_curSeqIdx = 0;

 private:
  void StepForward();
  void StepBack();
};

// Sends its solved event once, in the first frame in which every condition holds.
class PtdPuzzleable : public PtdComponentActive, public IUpdateableComponent {
 public:
  // Behaviours that are no puzzle conditions are left out, with a log line.
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  void UpdateComponent(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<PtdComponentBase*> m_puzzleables;
  PuzzleableEv m_onSolvedEv;

  std::vector<IPuzzleSolveCondition*> m_puzzleConditions;
  bool m_hasSolved = false;
};

// A strip of pictures, one per sprite of a folder, that scrolls under the finger; a tap picks
// the nearest picture and sends its sprite name.
class PtdSelection : public PtdComponentActive, public IUpdateableComponent {
 public:
  // Taps further than this from every picture pick nothing.
  static constexpr float MaxPickDistance = 200.f;

  PtdSelection();
  ~PtdSelection() override;

  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  void UpdateComponent(float dt) override;
  void OnTap(Platform::Vec2 pos);
  void OnBeginScroll(const UI::SwipeEventData& ev);
  void OnScroll(const UI::SwipeEventData& ev);
  void OnEndScroll(const UI::SwipeEventData& ev);
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  UI::SwipeAxis m_axis = UI::SwipeAxis::Horizontal;
  Platform::Vec2 m_limit;
  Platform::Image* m_reference = nullptr;
  std::string m_spriteFolder;
  float m_maxSize = 0.f;
  bool m_hasSelectedEv = false;
  std::string m_senderId;

  // Run-time: the pictures by sprite name, in folder order.
  Platform::LayoutRect* m_selectionArea = nullptr;
  std::vector<std::pair<std::string, Platform::LayoutRect*>> m_items;
  std::unique_ptr<UI::CScrollable> m_scrollable;

 private:
  void MakeItems();
};

}  // namespace Halvane::Pretend
