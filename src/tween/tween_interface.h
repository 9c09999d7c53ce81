#pragma once
// What players, chainers and behaviours see of any tween, code-built or placed on a node.
#include <functional>
#include <string>

#include "tween/tween_handle.h"

namespace Halvane::Tween {

// Called once when a tween or a chunk of tweens completes. Empty means none.
using OnCompleteCallback = std::function<void()>;

class ITween {
 public:
  virtual ~ITween() = default;

  virtual const std::string& TweenId() const = 0;
  // A paused tween is still playing.
  virtual bool IsPlaying() const = 0;
  virtual void Setup() = 0;
  virtual void Play() = 0;
  // Both leave the property where they put it and call no completion callback.
  virtual void Stop() = 0;
  virtual void FastForward() = 0;
  // Advances by the frame time; false once the tween has nothing more to play.
  virtual bool UpdateTween(float dt) = 0;
  // The pool slot of a tween whose UpdateTween is its engine tween's and nothing more, so a
  // chunk may step its steady frames in a batch; none for any other tween.
  virtual PoolHandle BatchHandle() const { return {}; }
};

}  // namespace Halvane::Tween
