#pragma once
// Where the playing tweens on scene nodes keep what a frame step reads: the running segment's
// start and end values, its elapsed time and limit, and the component it writes. The slots lie in
// contiguous arrays, one group per kind of write and easing, so that a step is a short loop with
// the curve inlined and a plain store into the node.
//
// The tween objects stay the authority: a slot caches the running segment between the frames on
// which nothing but its values change. Every step that ends a delay, a segment, a pass or the
// tween goes back to the tween's own lerper, which re-seeds the slot afterwards.
//
// Steps can also be deferred: a chunk walking its tweens queues the steady ones and the pool
// writes them group by group. Queued writes never outlive a call into other code: whoever defers
// flushes before it calls anything that may run a callback.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tween/easing.h"
#include "tween/tween_handle.h"

namespace Halvane::Tween {

// The node properties a slot can write without going through its tween's target.
enum class DirectKind : std::uint8_t {
  None = 0,      // the target's own SetTargetData: not pooled
  RectMove,      // Platform::LayoutRect, anchored position (2 values)
  RectRotation,  // Platform::LayoutRect, world rotation (1)
  RectScale,     // Platform::LayoutRect, local scale with z 0 (2)
  GraphicFade,   // Platform::Graphic, colour alpha (1)
  GraphicColor,  // Platform::Graphic, colour (4)
  GroupFade,     // Platform::CanvasGroup, alpha with interactable and blocking (1)
};
inline constexpr std::size_t kDirectKinds = 7;
inline constexpr std::size_t kEasings = 25;

constexpr std::size_t LanesOf(DirectKind kind) {
  switch (kind) {
    case DirectKind::RectMove:
    case DirectKind::RectScale:
      return 2;
    case DirectKind::GraphicColor:
      return 4;
    case DirectKind::None:
      return 0;
    default:
      return 1;
  }
}

// What a target writes, for the pool to write it the same way.
struct DirectTarget {
  DirectKind kind = DirectKind::None;
  void* object = nullptr;  // the component of `kind`
};

// The slots of one kind of write and one easing, in one array. Every slot starts with its Time,
// which is what a deferred step reads; the rest of a slot is known to the templated group in
// the unit, which writes the queued steps.
class PoolGroup {
 public:
  static constexpr std::uint32_t kBatch = 256;  // writes queued before they go out: stays in L1

  struct Time {
    float elapsed;
    float limit;  // the running timer's; -inf when no step may be taken here
  };

  virtual ~PoolGroup() = default;
  virtual std::uint32_t Add(std::uint32_t owner) = 0;
  // Swap-removes; returns the owner now at `index`, or kNone when it was the last.
  virtual std::uint32_t Remove(std::uint32_t index) = 0;
  // `waiting`: in the delay, writing the start values.
  virtual void Set(std::uint32_t index, void* object, bool waiting, const float* start,
                   const float* end) = 0;
  virtual bool StepOne(std::uint32_t index, float dt) = 0;
  virtual void FlushPending() = 0;

  Time& TimeAt(std::uint32_t index) {
    return *reinterpret_cast<Time*>(m_slots + std::size_t{index} * m_stride);
  }

  std::byte* m_slots = nullptr;  // the group's array, kept current by the group
  std::size_t m_stride = 0;
  std::uint32_t m_size = 0;
  std::uint32_t m_pendingCount = 0;
  std::array<std::uint32_t, kBatch> m_pending{};
};

class TweenPool {
 public:
  // The pool of the main thread, where tweens are made and played.
  static TweenPool& Instance();

  TweenPool();
  ~TweenPool();
  TweenPool(const TweenPool&) = delete;
  TweenPool& operator=(const TweenPool&) = delete;

  // Where a caller last found a tween's slot. Good while the pool's layout has not changed since
  // (no slot added, moved or dropped, no flag changed): then a step needs no look-up.
  struct Cursor {
    PoolGroup::Time* time = nullptr;  // null: not steppable here
    PoolGroup* group = nullptr;
    std::uint32_t index = 0;
    std::uint64_t layout = ~std::uint64_t{0};
  };

  // One id per tween object, for its lifetime.
  PoolHandle Register();
  void Unregister(PoolHandle handle);

  // The tween plays on `target`. Two playing tweens on the same property never share a batch,
  // so the later one's write still lands last.
  void Attach(PoolHandle handle, DirectTarget target);
  // It stops playing: its slot and its claim on the property go.
  void Detach(PoolHandle handle);
  // The running segment as the lerper has it; `start` and `end` hold the kind's lanes.
  void Seed(PoolHandle handle, Easing ease, bool waiting, const float* start, const float* end,
            float elapsed, float limit);
  // No slot, but still attached: the lerper steps it.
  void Unseed(PoolHandle handle);
  void SetPaused(PoolHandle handle, bool paused);

  bool Seeded(PoolHandle handle) const;
  // The slot's elapsed time, which the lerper's timer lags behind.
  float Elapsed(PoolHandle handle) const;
  // Slots in use, over every group.
  std::size_t SeededCount() const;

  // Steps the tween here and writes it when the step changes nothing but its values. False
  // when the lerper has to take it (or it is not seeded): then nothing has changed.
  bool StepOne(const PoolHandle& handle, Cursor& cursor, float dt) {
    // A write made now is in order: a tween sharing its property may step here too.
    if (cursor.layout != m_layout) Locate(handle, cursor, kPaused);
    return cursor.time && cursor.group->StepOne(cursor.index, dt);
  }
  // As StepOne, but the write is queued until Flush (or until a group's queue is full).
  // The handle is read only when the cursor is stale: a steady walk streams the cursors alone.
  bool Defer(const PoolHandle& handle, Cursor& cursor, float dt) {
    if (cursor.layout != m_layout)
      Locate(handle, cursor, static_cast<std::uint8_t>(kPaused | kShared));
    if (!cursor.time) return false;
    PoolGroup::Time& time = *cursor.time;
    const float elapsed = time.elapsed + dt;
    if (!(elapsed <= time.limit)) return false;
    time.elapsed = elapsed;
    PoolGroup& group = *cursor.group;
    if (group.m_pendingCount == 0) m_touched[m_touchedCount++] = &group;
    group.m_pending[group.m_pendingCount++] = cursor.index;
    if (group.m_pendingCount == PoolGroup::kBatch) FlushAll();
    return true;
  }
  void Flush() {
    if (m_touchedCount != 0) FlushAll();
  }

 private:
  static constexpr std::uint8_t kShared = 1;
  static constexpr std::uint8_t kPaused = 2;
  static constexpr std::size_t kGroups = (kDirectKinds - 1) * kEasings;  // None has none

  struct Where {
    std::uint32_t generation = 0;
    std::int32_t group = -1;  // none while not seeded
    std::uint32_t index = 0;
    DirectKind kind = DirectKind::None;
    std::uint8_t flags = 0;
  };
  struct Claim {
    std::uint32_t count = 0;
    std::uint32_t last = PoolHandle::kNone;
  };
  struct ClaimKey {
    const void* object;
    DirectKind kind;
    bool operator==(const ClaimKey&) const = default;
  };
  struct ClaimHash {
    std::size_t operator()(const ClaimKey& key) const;
  };

  // Points the cursor at the tween's slot, or at none when the pool may not step it or the
  // tween has one of the `blocking` flags.
  void Locate(const PoolHandle& handle, Cursor& cursor, std::uint8_t blocking);
  Where* Find(PoolHandle handle);
  const Where* Find(PoolHandle handle) const;
  void FlushAll();
  void RemoveSlot(Where& where);
  PoolGroup& GroupAt(std::size_t key);

  std::uint64_t m_layout = 0;  // counts the changes that move or drop slots
  std::vector<Where> m_where;
  std::vector<void*> m_objects;  // per id: the attached component
  std::vector<std::uint32_t> m_free;
  std::array<std::unique_ptr<PoolGroup>, kGroups> m_groups;
  std::array<PoolGroup*, kGroups> m_groupAt{};  // the same, one load nearer
  std::array<PoolGroup*, kGroups> m_touched{};
  std::size_t m_touchedCount = 0;
  std::unordered_map<ClaimKey, Claim, ClaimHash> m_claims;
};

}  // namespace Halvane::Tween
