#include "tween/player.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "tween/tween_pool.h"
#include "util/string_ext.h"

namespace Halvane::Tween {

TweenChunk::TweenChunk(const std::vector<ITween*>& tweens, OnCompleteCallback callback)
    : m_callback(std::move(callback)) {
  m_tweens.reserve(tweens.size());
  m_handles.reserve(tweens.size());
  m_cursors.reserve(tweens.size());
  // A scan is quickest for the few tweens a request usually has; a whole scene's worth (all of
  // a chainer's tweens) would make it quadratic.
  constexpr std::size_t kScanLimit = 32;
  if (tweens.size() <= kScanLimit) {
    for (ITween* tween : tweens)
      if (tween && !Holds(tween)) Append(tween);
    return;
  }
  std::unordered_set<ITween*> seen;
  seen.reserve(tweens.size());
  for (ITween* tween : tweens)
    if (tween && seen.insert(tween).second) Append(tween);
}

void TweenChunk::Append(ITween* tween) {
  m_tweens.push_back(tween);
  m_handles.emplace_back();
  m_cursors.emplace_back();
}

bool TweenChunk::Holds(const ITween* tween) const {
  return std::find(m_tweens.begin(), m_tweens.end(), tween) != m_tweens.end();
}

void TweenChunk::Start() {
  for (std::size_t i = 0; i < m_tweens.size(); ++i)
    if (m_tweens[i]) m_tweens[i]->Play();
  // After Play: a definition on a node builds its engine tween when it is first played.
  for (std::size_t i = 0; i < m_tweens.size(); ++i) {
    m_handles[i] = m_tweens[i] ? m_tweens[i]->BatchHandle() : PoolHandle{};
    m_cursors[i] = {};
  }
}

void TweenChunk::Compact() {
  if (!m_holes) return;
  m_holes = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_tweens.size(); ++i) {
    if (!m_tweens[i]) continue;
    m_tweens[kept] = m_tweens[i];
    m_handles[kept] = m_handles[i];
    m_cursors[kept] = m_cursors[i];
    ++kept;
  }
  m_tweens.resize(kept);
  m_handles.resize(kept);
  m_cursors.resize(kept);
}

void TweenChunk::FastForward() {
  for (std::size_t i = 0; i < m_tweens.size(); ++i)
    if (m_tweens[i]) m_tweens[i]->FastForward();
}

void TweenChunk::Stop() {
  for (std::size_t i = 0; i < m_tweens.size(); ++i)
    if (m_tweens[i]) m_tweens[i]->Stop();
}

void TweenChunk::Stop(const std::string& tweenId) {
  for (std::size_t i = 0; i < m_tweens.size(); ++i) {
    ITween* tween = m_tweens[i];
    if (tween && StringExt::IsEqual(tween->TweenId(), tweenId)) {
      tween->Stop();
      // No slot either: a walk's batch must not step it.
      m_tweens[i] = nullptr;
      m_handles[i] = {};
      m_cursors[i] = {};
      m_holes = true;
    }
  }
  if (!m_walking) Compact();
}

bool TweenChunk::UpdateChunk(float dt) {
  bool running = false;
  const bool outerWalk = !m_walking;
  m_walking = true;
  TweenPool& pool = TweenPool::Instance();
  // By index with the bound re-read: a tween's own callback may take tweens out of this chunk.
  // A frame that only moves a pooled tween's values is queued; anything else may run a
  // callback, which must find every earlier tween's write done, so the queue goes out first.
  std::size_t i = 0;
  while (i < m_tweens.size() && !m_abandoned) {
    // Nothing in a run of queued steps calls out, so the array and the flags hold still.
    const std::size_t count = m_tweens.size();
    TweenPool::Cursor* cursors = m_cursors.data();
    const PoolHandle* handles = m_handles.data();
    while (i < count && pool.Defer(handles[i], cursors[i], dt)) {
      running = true;
      ++i;
    }
    if (i == count) break;
    ITween* tween = m_tweens[i++];
    if (!tween) continue;
    pool.Flush();
    running = tween->UpdateTween(dt) || running;
  }
  pool.Flush();
  if (outerWalk) {
    m_walking = false;
    Compact();
  }
  if (m_abandoned) return false;
  // Last: the callback may stop, clear or drop the player that holds this chunk.
  if (!running && m_callback) m_callback();
  return running;
}

TweenPlayer::TweenPlayer(TweenerType type)
    : m_type(type), m_state(std::make_shared<UpdateState>()) {}

TweenPlayer::~TweenPlayer() {
  // Dropped from a callback: the chunk being updated must outlive its own walk.
  if (m_state->depth > 0) {
    m_state->alive = false;
    for (auto& chunk : m_chunks) Retire(std::move(chunk));
  }
}

void TweenPlayer::Add(std::unique_ptr<TweenChunk> chunk) {
  if (!chunk) return;
  chunk->Start();
  m_chunks.push_back(std::move(chunk));
}

std::size_t TweenPlayer::IndexOf(const TweenChunk* chunk, std::size_t hint) const {
  if (hint < m_chunks.size() && m_chunks[hint].get() == chunk) return hint;
  for (std::size_t i = 0; i < m_chunks.size(); ++i)
    if (m_chunks[i].get() == chunk) return i;
  return m_chunks.size();
}

bool TweenPlayer::UpdateContainer(float dt) {
  // A local share of the state: `this` may be gone when a callback returns.
  const std::shared_ptr<UpdateState> state = m_state;
  ++state->depth;
  std::size_t pos = 0;
  while (pos < m_chunks.size()) {
    TweenChunk* chunk = m_chunks[pos].get();
    const bool running = chunk->UpdateChunk(dt);
    if (!state->alive) {
      --state->depth;
      return false;
    }
    // Callbacks may have added, removed or reordered chunks: find this one again by identity.
    const std::size_t at = IndexOf(chunk, pos);
    if (at == m_chunks.size()) continue;  // it left the player; `pos` now holds the next one
    if (running) {
      if (m_type == TweenerType::StepByStep) break;
      pos = at + 1;
    } else {
      Retire(std::move(m_chunks[at]));
      m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(at));
      pos = at;
    }
  }
  if (--state->depth == 0) state->retired.clear();
  return !m_chunks.empty();
}

std::unique_ptr<TweenChunk> TweenPlayer::TakeFirst() {
  std::unique_ptr<TweenChunk> first = std::move(m_chunks.front());
  m_chunks.erase(m_chunks.begin());
  return first;
}

void TweenPlayer::Retire(std::unique_ptr<TweenChunk> chunk) {
  if (!chunk) return;
  if (m_state->depth == 0) return;  // nobody is walking it: let it go now
  chunk->Abandon();
  m_state->retired.push_back(std::move(chunk));
}

void TweenPlayer::FastForward() {
  while (!m_chunks.empty()) {
    std::unique_ptr<TweenChunk> first = TakeFirst();
    first->FastForward();
    Retire(std::move(first));
  }
}

void TweenPlayer::Stop() {
  while (!m_chunks.empty()) {
    std::unique_ptr<TweenChunk> first = TakeFirst();
    first->Stop();
    Retire(std::move(first));
  }
}

void TweenPlayer::Remove(const std::string& tweenId) {
  for (std::size_t i = 0; i < m_chunks.size(); ++i) m_chunks[i]->Stop(tweenId);
}

void TweenPlayer::Clear() {
  while (!m_chunks.empty()) Retire(TakeFirst());
}

}  // namespace Halvane::Tween
