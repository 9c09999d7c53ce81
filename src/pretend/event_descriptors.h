#pragma once
// The event descriptors of the behaviours. Receivers add their own configured fields after
// the five of BaseReceiverEv; senders add what the receivers may read after the two ids.
// A behaviour keeps its receivers as an array of one concrete type, so every descriptor is a
// plain value record with its own Reflect.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sfx_data.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "pretend/events.h"

namespace Platform {
class Node;
class LayoutRect;
}  // namespace Platform

namespace Halvane::Pretend {

class PtdObject;

// ---- sender descriptors ----
// Each can be built from a configured BaseSenderEv, whose two ids it takes, plus its extra
// values.

enum class DragType : std::int32_t { Began = 0, Dragging = 1, Ended = 2 };
enum class PressType : std::int32_t { Hold = 0, Release = 1 };

// One step of a tap sequence, with the sounds played when the step is reached.
class TapSenderEv : public BaseSenderEv {
 public:
  TapSenderEv() = default;
  TapSenderEv(const BaseSenderEv& ev, std::vector<Audio::SfxData> sfxs)
      : BaseSenderEv(ev), m_sfxs(std::move(sfxs)) {}
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<Audio::SfxData> m_sfxs;
};

class DragSenderEv : public BaseSenderEv {
 public:
  DragSenderEv() = default;
  DragSenderEv(const BaseSenderEv& ev, DragType type) : BaseSenderEv(ev), m_type(type) {}
  void Reflect(Platform::FieldVisitor& v) override;

  DragType m_type = DragType::Began;
};

class PressSenderEv : public BaseSenderEv {
 public:
  PressSenderEv() = default;
  PressSenderEv(const BaseSenderEv& ev, PressType type) : BaseSenderEv(ev), m_type(type) {}
  void Reflect(Platform::FieldVisitor& v) override;

  PressType m_type = PressType::Hold;
};

// A pool took an item back, or ran out.
class PoolableSenderEv : public BaseSenderEv {
 public:
  PoolableSenderEv() = default;
  explicit PoolableSenderEv(const BaseSenderEv& ev) : BaseSenderEv(ev) {}
};

// A puzzle was solved.
class PuzzleableEv : public BaseSenderEv {
 public:
  PuzzleableEv() = default;
  explicit PuzzleableEv(const BaseSenderEv& ev) : BaseSenderEv(ev) {}
};

// A visual's tween finished.
class TweenSenderEv : public BaseSenderEv {
 public:
  TweenSenderEv() = default;
  explicit TweenSenderEv(const BaseSenderEv& ev) : BaseSenderEv(ev) {}
};

// An object has stuck to another.
class StickableSenderEv : public BaseSenderEv {
 public:
  StickableSenderEv() = default;
  explicit StickableSenderEv(const BaseSenderEv& ev) : BaseSenderEv(ev) {}
};

// Asks for a random number in [m_minNumber, m_maxNumber], both included.
class RandomNumberSenderEv : public BaseSenderEv {
 public:
  RandomNumberSenderEv() = default;
  RandomNumberSenderEv(const BaseSenderEv& ev, std::int32_t minNumber, std::int32_t maxNumber)
      : BaseSenderEv(ev), m_minNumber(minNumber), m_maxNumber(maxNumber) {}
  void Reflect(Platform::FieldVisitor& v) override;

  std::int32_t m_minNumber = 0;
  std::int32_t m_maxNumber = 0;
};

// ---- records the descriptors embed ----

// A tween of the owner to play by id, or to stop.
class TweenableData {
 public:
  void Reflect(Platform::FieldVisitor& v);

  std::string m_tweenId;
  bool m_shouldStop = false;
};

// A record a tracker reads back.
class TrackerEv {
 public:
  TrackerEv() = default;
  TrackerEv(const TrackerEv&) = default;
  TrackerEv& operator=(const TrackerEv&) = default;
  virtual ~TrackerEv() = default;
  virtual void Reflect(Platform::FieldVisitor& v);

  std::string m_recordId;
  bool m_isTemporary = false;
};

// Reports when the number under m_recordId reaches m_threshold.
class TrackNumberEv : public TrackerEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::int32_t m_threshold = 0;
  bool m_isRepeatable = false;
  BaseSenderEv m_onDoneEv;
};

// ---- receiver descriptors ----

// Switches a behaviour on (m_flag true) or off.
class ActivatorEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  bool m_flag = false;
};

// Shows or hides another node.
class VisibilityEv : public ActivatorEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Node* m_otherObject = nullptr;  // may be none
};

// The matched event's id becomes the new key or value.
class ArrayableEv : public BaseReceiverEv {};

class ArrayableAnimEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  float m_duration = 0.f;  // seconds per frame
};

class SelectableEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::int32_t m_delta = 0;  // steps to move
};

class PoolableEv : public BaseReceiverEv {};

class CounterDeltaEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  bool m_resetFirst = false;
  std::int32_t m_delta = 0;
};

class CounterMaxEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::int32_t m_max = 0;
};

class TextEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::string m_text;
};

class DestroyerEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  // Target point as a fraction of the destroyer's size, from its centre.
  Platform::Vec2 m_anchorFromCenter;
  // When set, the target's own tween of this id plays instead of the default one.
  std::string m_destroyTweenId;
  BaseSenderEv m_onDestroyedEv;
};

class StickableEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  // True: put under the parent area first, then moved to m_offset inside it. False: moved by
  // m_offset, and put under the area when the move ends.
  bool m_centerToParent = false;
  Platform::Vec2 m_offset;
  float m_duration = 0.f;  // seconds
  StickableSenderEv m_onStickedEv;
};

class AttachEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  PtdObject* m_parent = nullptr;                 // the new pretend parent
  Platform::LayoutRect* m_parentArea = nullptr;  // where the owner's node goes
  BaseSenderEv m_onAttachedEv;
};

class AudioEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<Audio::SfxData> m_sfxs;
};

class VisualEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<TweenableData> m_data;
  TweenSenderEv m_onDoneTweenEv;
};

class AudioVisualEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  TweenableData m_tween;
  std::vector<Audio::SfxData> m_sfxs;
  TweenSenderEv m_onDoneTweenEv;
};

class NavigatorSceneEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::string m_sceneId;  // the scene to open, by name
  std::vector<Audio::SfxData> m_sfxs;
};

class ScreenCaptureEv : public BaseReceiverEv {};

class SequentialEv : public BaseReceiverEv {};

class CloneableEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  float m_maxSize = 0.f;
};

class RendererEv : public BaseReceiverEv {};

class RecordEv : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<std::string> m_recordIds;  // the record keys to write
  bool m_isTemporary = false;            // the temporary set instead of the permanent one
  BaseSenderEv m_onRecordedEv;
};

class RandomNumberEvent : public BaseReceiverEv {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  RandomNumberSenderEv m_onRandomNumberEv;
};

// Steps through a list of ids when one of its selectable events matches. Not a receiver
// itself: a behaviour keeps an array of these and asks each whether it takes an event.
class SelectArrayEv {
 public:
  // The first entry of m_selectEvs that matches moves m_idx by its m_delta, clamped to the
  // ids; true. None matches: false, m_idx unchanged. With no ids m_idx stays 0.
  bool Matches(const BaseSenderEv& sender, EventScope scope, bool ignoreScope);
  // The id at m_idx; empty when there is none.
  std::string GetSelected() const;
  // m_idx becomes the index of the last id equal to `key`; unchanged when none is.
  void SetSelected(const std::string& key);

  // m_idx is run-time state and not part of the configured data.
  void Reflect(Platform::FieldVisitor& v);

  std::vector<SelectableEv> m_selectEvs;
  std::vector<std::string> m_ids;
  std::int32_t m_idx = 0;
};

}  // namespace Halvane::Pretend
