#pragma once
// The base of every script that lives on a node and gets the engine's callbacks.
#include "platform/actions.h"
#include "platform/node.h"
#include "platform/routine.h"

namespace Platform {

class NodeScript : public Component {
 public:
  // When the node is first active in a world (scene load, instantiation, activation).
  virtual void Awake() {}
  // Before the script's first Update.
  virtual void Start() {}
  // Every frame while enabled and active in its hierarchy. This one does nothing and notes
  // so: a script that keeps it is left out of the frame's updates once it has run, so an
  // override must not call it.
  virtual void Update(float /*dt*/) { updates_ = false; }
  // The named actions scene data may bind to.
  virtual void Actions(ActionList&) {}

  // Runs `routine` on this script's node: it goes on while the node lives and is active.
  void StartRoutine(Routine routine);

  bool HasAwoken() const { return awoken_; }
  bool HasStarted() const { return started_; }

 private:
  friend class World;
  bool awoken_ = false;
  bool started_ = false;
  bool updates_ = true;
};

}  // namespace Platform
