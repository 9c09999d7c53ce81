#pragma once
// Chunks of tweens started together with one completion callback, and the player that advances
// the running chunks every frame.
//
// Callbacks run inside UpdateContainer and may play, stop or fast-forward on the same player, or
// drop the player (and the chainer around it) altogether. Chunks that leave the player during an
// update are therefore kept alive until the outermost update returns, and a chunk that left
// stops its own walk at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tween/tween_interface.h"
#include "tween/tween_pool.h"

namespace Halvane::Tween {

// Stored as a 32-bit integer in definitions.
enum class TweenerType : std::int32_t {
  Simultaneous = 0,  // every running chunk advances every frame
  StepByStep = 1,    // only the first running chunk advances
};

class TweenChunk {
 public:
  // Duplicates collapse; the first occurrence keeps its place.
  TweenChunk(const std::vector<ITween*>& tweens, OnCompleteCallback callback);
  TweenChunk(const TweenChunk&) = delete;
  TweenChunk& operator=(const TweenChunk&) = delete;

  void Start();
  // Neither calls the callback.
  void FastForward();
  void Stop();
  // Stops every tween of the chunk whose id matches and takes it out of the chunk.
  void Stop(const std::string& tweenId);
  // Updates every tween, finished ones included; true while any of them runs. When none runs,
  // the callback is called (every time, so the player drops the chunk after the first false).
  bool UpdateChunk(float dt);

  // The player has let go of the chunk: a walk in progress ends without calling the callback.
  void Abandon() { m_abandoned = true; }

 private:
  void Append(ITween* tween);
  bool Holds(const ITween* tween) const;
  // Drops the tweens taken out during a walk.
  void Compact();

  std::vector<ITween*> m_tweens;  // null marks a tween taken out during a walk
  // Beside each tween, its pool slot: a walk steps the steady frames of pooled tweens in a
  // batch, reading only the cursors.
  std::vector<PoolHandle> m_handles;
  std::vector<TweenPool::Cursor> m_cursors;
  OnCompleteCallback m_callback;
  bool m_holes = false;  // some entry is null
  bool m_walking = false;
  bool m_abandoned = false;
};

class TweenPlayer {
 public:
  explicit TweenPlayer(TweenerType type);
  ~TweenPlayer();
  TweenPlayer(const TweenPlayer&) = delete;
  TweenPlayer& operator=(const TweenPlayer&) = delete;

  std::size_t Count() const { return m_chunks.size(); }
  TweenerType Type() const { return m_type; }

  // Starts every tween of the chunk at once (also in StepByStep mode) and appends it.
  void Add(std::unique_ptr<TweenChunk> chunk);
  // True while at least one chunk remains.
  bool UpdateContainer(float dt);
  // Fast-forward or stop the chunks first to last and drop them; no callback is called.
  void FastForward();
  void Stop();
  // Stops the matching tweens inside every chunk; the chunks stay.
  void Remove(const std::string& tweenId);
  // Drops every chunk without touching its tweens.
  void Clear();

 private:
  // Outlives the player while an update is on the stack.
  struct UpdateState {
    bool alive = true;
    int depth = 0;
    std::vector<std::unique_ptr<TweenChunk>> retired;
  };

  std::unique_ptr<TweenChunk> TakeFirst();
  void Retire(std::unique_ptr<TweenChunk> chunk);
  std::size_t IndexOf(const TweenChunk* chunk, std::size_t hint) const;

  std::vector<std::unique_ptr<TweenChunk>> m_chunks;
  TweenerType m_type;
  std::shared_ptr<UpdateState> m_state;
};

}  // namespace Halvane::Tween
