/*
 * Steps tweens whose next frame changes only their values, from arrays split by kind of write and
 * easing. Register hands out an id, Attach binds it to a component and counts who shares the
 * property, and Seed puts the running segment into a slot of the matching group. Steps reach slots
 * through cursors, which hold until m_layout changes. Queued steps are bare slot indices, so
 * removing or reseeding a slot flushes them first.
 */
#include "tween/tween_pool.h"

#include <functional>
#include <limits>
#include <utility>

#include "platform/layout_rect.h"
#include "platform/ui_components.h"
#include "util/math_extensions.h"

namespace Halvane::Tween {

namespace {

// Exactly what the targets' SetTargetData does with a holder of the kind's full length.
template <DirectKind K>
[[gnu::always_inline]] inline void Write(void* object, const float* v) {
  if constexpr (K == DirectKind::RectMove) {
    static_cast<Platform::LayoutRect*>(object)->SetAnchoredPosition({v[0], v[1]});
  } else if constexpr (K == DirectKind::RectRotation) {
    static_cast<Platform::LayoutRect*>(object)->SetWorldRotation(v[0]);
  } else if constexpr (K == DirectKind::RectScale) {
    static_cast<Platform::LayoutRect*>(object)->SetLocalScale({v[0], v[1], 0.f});
  } else if constexpr (K == DirectKind::GraphicFade) {
    auto* graphic = static_cast<Platform::Graphic*>(object);
    // The colour is read back at each write, so red, green and blue set by other code in the
    // meantime survive.
    Platform::Color c = graphic->GetColor();
    c.a = v[0];
    graphic->SetColor(c);
  } else if constexpr (K == DirectKind::GraphicColor) {
    static_cast<Platform::Graphic*>(object)->SetColor({v[0], v[1], v[2], v[3]});
  } else if constexpr (K == DirectKind::GroupFade) {
    auto* group = static_cast<Platform::CanvasGroup*>(object);
    // The group takes input only at full alpha: 0.99 turns both flags off, 1 turns them on.
    group->SetInteractable(v[0] >= 1.f);
    group->SetBlocksRaycasts(v[0] >= 1.f);
    group->SetAlpha(v[0]);
  }
}

// Kind and curve are fixed at compile time, so the flush loop tests neither. m_array and m_owner
// run in step: m_owner[i] is the id of the tween whose Where points at slot i.
template <DirectKind K, Easing E>
class Group final : public PoolGroup {
  static constexpr std::size_t N = LanesOf(K);
  struct Slot {
    Time time;  // first: the pool reads it through the base
    float start[N];
    float end[N];
    // The component, with bit 0 set while the segment waits out its delay: components are
    // aligned, and the flag costs no room of its own.
    std::uintptr_t object;
  };

 public:
  Group() { m_stride = sizeof(Slot); }

  // The limit of minus infinity refuses every step until Seed sets the real time. push_back may
  // move the array, so Track has to follow it.
  std::uint32_t Add(std::uint32_t owner) override {
    m_array.push_back({{0.f, -std::numeric_limits<float>::infinity()}, {}, {}, 0});
    m_owner.push_back(owner);
    Track();
    return m_size - 1;
  }
  // Fills the gap with the last slot to keep the array dense. With slots 0 to 3, removing 1 moves
  // slot 3 there and returns its owner, whose index the caller must correct; removing 3 moves
  // nothing.
  std::uint32_t Remove(std::uint32_t index) override {
    const std::size_t last = m_array.size() - 1;
    std::uint32_t moved = PoolHandle::kNone;
    if (index != last) {
      m_array[index] = m_array[last];
      m_owner[index] = m_owner[last];
      moved = m_owner[index];
    }
    m_array.pop_back();
    m_owner.pop_back();
    Track();
    return moved;
  }
  void Set(std::uint32_t index, void* object, bool waiting, const float* start,
           const float* end) override {
    Slot& slot = m_array[index];
    for (std::size_t i = 0; i < N; ++i) {
      slot.start[i] = start[i];
      slot.end[i] = end[i];
    }
    slot.object = reinterpret_cast<std::uintptr_t>(object) | (waiting ? 1u : 0u);
  }
  bool StepOne(std::uint32_t index, float dt) override {
    Slot& slot = m_array[index];
    const float elapsed = slot.time.elapsed + dt;
    // Landing exactly on the limit is still a step. The negated test also refuses NaN, and elapsed
    // is stored only afterwards, so a refused step changes nothing.
    if (!(elapsed <= slot.time.limit)) return false;
    slot.time.elapsed = elapsed;
    WriteSlot(slot);
    return true;
  }
  void FlushPending() override {
    const std::uint32_t count = m_pendingCount;
    m_pendingCount = 0;
    const Slot* slots = m_array.data();
    // Values are worked out now, not when the step was queued, so the indices must still name the
    // same slots.
    for (std::uint32_t i = 0; i < count; ++i) WriteSlot(slots[m_pending[i]]);
  }

 private:
  void Track() {
    m_slots = reinterpret_cast<std::byte*>(m_array.data());
    m_size = static_cast<std::uint32_t>(m_array.size());
  }

  // The lerper's arithmetic, to the bit: the timer's percentage (its limit is above 0 here),
  // the curve, the clamp into [0, 1], then start + e × (end − start).
  [[gnu::always_inline]] static void WriteSlot(const Slot& slot) {
    float v[N];
    // The delay writes the start values without dividing, so a waiting slot may have a limit of 0.
    if (slot.object & 1u) {
      for (std::size_t i = 0; i < N; ++i) v[i] = slot.start[i];
    } else {
      // With start 10, end 30, elapsed 0.5 and limit 2, a curve that returns its input gives e =
      // 0.25 and writes 15.
      const float e = MathExtensions::Clamp(Ease<E>(slot.time.elapsed / slot.time.limit), 0.f, 1.f);
      for (std::size_t i = 0; i < N; ++i) v[i] = slot.start[i] + e * (slot.end[i] - slot.start[i]);
    }
    Write<K>(reinterpret_cast<void*>(slot.object & ~std::uintptr_t{1}), v);
  }

  std::vector<Slot> m_array;
  std::vector<std::uint32_t> m_owner;
};

using GroupMaker = std::unique_ptr<PoolGroup> (*)();

template <std::size_t Key>
std::unique_ptr<PoolGroup> MakeGroup() {
  constexpr auto kind = static_cast<DirectKind>(Key / kEasings + 1);
  constexpr auto ease = static_cast<Easing>(Key % kEasings);
  return std::make_unique<Group<kind, ease>>();
}

template <std::size_t... Keys>
constexpr std::array<GroupMaker, sizeof...(Keys)> MakerTable(std::index_sequence<Keys...>) {
  return {&MakeGroup<Keys>...};
}

// Kind None has no group: keys start at the first direct kind.
constexpr auto kMakers = MakerTable(std::make_index_sequence<(kDirectKinds - 1) * kEasings>());

// Kind 2 with easing 3 gives (2 - 1) × 25 + 3 = 28, which MakeGroup turns back into 28 / 25 + 1 =
// 2 and 28 % 25 = 3. Kind None would wrap around, so callers rule it out first.
std::size_t KeyOf(DirectKind kind, Easing ease) {
  auto e = static_cast<std::size_t>(static_cast<std::int32_t>(ease));
  // Values this build does not know ease linearly, as GetEasing has it.
  if (static_cast<std::int32_t>(ease) < 0 || e >= kEasings) e = 0;
  return (static_cast<std::size_t>(kind) - 1) * kEasings + e;
}

// Fades and colour changes of one graphic both write its colour: one property for the claims.
DirectKind ClaimedAs(DirectKind kind) {
  return kind == DirectKind::GraphicFade ? DirectKind::GraphicColor : kind;
}

}  // namespace

std::size_t TweenPool::ClaimHash::operator()(const ClaimKey& key) const {
  return std::hash<const void*>()(key.object) ^ static_cast<std::size_t>(key.kind);
}

TweenPool& TweenPool::Instance() {
  static TweenPool pool;
  return pool;
}

TweenPool::TweenPool() = default;
TweenPool::~TweenPool() = default;

// Null for kNone and for a handle whose id has since been unregistered. The pointer leads into
// m_where, which Register may reallocate, so it must not be kept.
TweenPool::Where* TweenPool::Find(PoolHandle handle) {
  if (handle.id >= m_where.size()) return nullptr;
  Where& where = m_where[handle.id];
  return where.generation == handle.generation ? &where : nullptr;
}

const TweenPool::Where* TweenPool::Find(PoolHandle handle) const {
  return const_cast<TweenPool*>(this)->Find(handle);
}

PoolHandle TweenPool::Register() {
  if (!m_free.empty()) {
    const std::uint32_t id = m_free.back();
    m_free.pop_back();
    return {id, m_where[id].generation};
  }
  m_where.emplace_back();
  m_objects.push_back(nullptr);
  return {static_cast<std::uint32_t>(m_where.size() - 1), 0};
}

// Detach needs the old generation to find the record, so it runs before the increment. A second
// call with the same handle finds nothing, which keeps the id from entering m_free twice.
void TweenPool::Unregister(PoolHandle handle) {
  Where* where = Find(handle);
  if (!where) return;
  Detach(handle);
  ++m_layout;
  where->flags = 0;
  ++where->generation;
  m_free.push_back(handle.id);
}

// Detaching first releases the former claim, so attaching again to the same property does not
// count the tween twice.
void TweenPool::Attach(PoolHandle handle, DirectTarget target) {
  Where* where = Find(handle);
  if (!where) return;
  Detach(handle);
  ++m_layout;
  if (target.kind == DirectKind::None || !target.object) return;
  where->kind = target.kind;
  m_objects[handle.id] = target.object;
  Claim& claim = m_claims[{target.object, ClaimedAs(target.kind)}];
  // Only the latest claimant can still lack the flag: with A, B and C on one property, B's arrival
  // flags A and B, and C's flags C. A stays flagged until it detaches, even if B leaves first.
  if (++claim.count > 1) {
    where->flags |= kShared;
    if (Where* other = Find({claim.last, m_where[claim.last].generation})) other->flags |= kShared;
  }
  claim.last = handle.id;
}

void TweenPool::Detach(PoolHandle handle) {
  Where* where = Find(handle);
  if (!where || where->kind == DirectKind::None) return;
  ++m_layout;
  RemoveSlot(*where);
  const auto claim = m_claims.find({m_objects[handle.id], ClaimedAs(where->kind)});
  if (claim != m_claims.end() && --claim->second.count == 0) m_claims.erase(claim);
  where->kind = DirectKind::None;
  where->flags &= static_cast<std::uint8_t>(~kShared);
  m_objects[handle.id] = nullptr;
}

// Groups are made on first use and kept as long as the pool, so raw pointers to them stay valid.
PoolGroup& TweenPool::GroupAt(std::size_t key) {
  std::unique_ptr<PoolGroup>& group = m_groups[key];
  if (!group) {
    group = kMakers[key]();
    m_groupAt[key] = group.get();
  }
  return *group;
}

// Queued indices could name the wrong slot after the swap, so they are written out first. The
// tween whose slot filled the gap then gets its new index.
void TweenPool::RemoveSlot(Where& where) {
  if (where.group < 0) return;
  Flush();
  ++m_layout;
  PoolGroup& group = *m_groups[static_cast<std::size_t>(where.group)];
  const std::uint32_t moved = group.Remove(where.index);
  if (moved != PoolHandle::kNone) m_where[moved].index = where.index;
  where.group = -1;
}

void TweenPool::Seed(PoolHandle handle, Easing ease, bool waiting, const float* start,
                     const float* end, float elapsed, float limit) {
  Where* where = Find(handle);
  if (!where || where->kind == DirectKind::None) return;
  // A queued step takes its values from the slot, so it must be written before the new segment
  // replaces them.
  Flush();
  const auto key = static_cast<std::int32_t>(KeyOf(where->kind, ease));
  if (where->group != key) {
    ++m_layout;  // the array may move as it grows
    RemoveSlot(*where);
    where->index = GroupAt(static_cast<std::size_t>(key)).Add(handle.id);
    where->group = key;
  }
  PoolGroup& group = *m_groups[static_cast<std::size_t>(key)];
  // A zero-length interpolation has a percentage of its own (0 or 1): the lerper takes it.
  if (!waiting && limit == 0.f) limit = -std::numeric_limits<float>::infinity();
  group.TimeAt(where->index) = {elapsed, limit};
  group.Set(where->index, m_objects[handle.id], waiting, start, end);
}

void TweenPool::Unseed(PoolHandle handle) {
  if (Where* where = Find(handle)) RemoveSlot(*where);
}

void TweenPool::SetPaused(PoolHandle handle, bool paused) {
  Where* where = Find(handle);
  if (!where) return;
  // A cursor in use does not look at the flags; only a new layout count makes it notice the pause.
  ++m_layout;
  if (paused) {
    where->flags |= kPaused;
  } else {
    where->flags &= static_cast<std::uint8_t>(~kPaused);
  }
}

bool TweenPool::Seeded(PoolHandle handle) const {
  const Where* where = Find(handle);
  return where && where->group >= 0;
}

float TweenPool::Elapsed(PoolHandle handle) const {
  const Where* where = Find(handle);
  if (!where || where->group < 0) return 0.f;
  return m_groups[static_cast<std::size_t>(where->group)]->TimeAt(where->index).elapsed;
}

std::size_t TweenPool::SeededCount() const {
  std::size_t count = 0;
  for (const auto& group : m_groups)
    if (group) count += group->m_size;
  return count;
}

// The layout is stamped before the checks, so a refusal is remembered too: the null time stands
// until the next layout change.
void TweenPool::Locate(const PoolHandle& handle, Cursor& cursor, std::uint8_t blocking) {
  cursor = Cursor{};
  cursor.layout = m_layout;
  const Where* where = Find(handle);
  if (!where || where->group < 0 || (where->flags & blocking) != 0) return;
  cursor.group = m_groupAt[static_cast<std::size_t>(where->group)];
  cursor.index = where->index;
  cursor.time = &cursor.group->TimeAt(where->index);
}

// Empties every queue, not just a full one. Defer lists a group only when its queue was empty, so
// none is listed twice and m_touched cannot overrun.
void TweenPool::FlushAll() {
  // Reset first: a group's flush writes nodes and queues nothing.
  const std::size_t count = m_touchedCount;
  m_touchedCount = 0;
  for (std::size_t i = 0; i < count; ++i) m_touched[i]->FlushPending();
}

}  // namespace Halvane::Tween
