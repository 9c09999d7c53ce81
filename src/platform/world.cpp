/*
 * Owns the node trees of the running scene and drives them frame by frame. A script passes from
 * AwakeTree into pendingStart_, gets its Start there, and is then updated from scripts_, a cached
 * list that gives way to a checked snapshot when the tree or an activity changes in mid-pass.
 * Whenever nodes leave, their subtree is marked first, the routines they own are dropped next, and
 * the memory is freed last. Code that changes the tree has to call TreeChanging beforehand,
 * because the cached list holds plain pointers.
 */
#include "platform/world.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/node_script.h"
#include "platform/ui_components.h"

namespace Platform {

World::World(Services services) : services_(services), input_(std::make_unique<Input>(*this)) {}

World::~World() {
  // Routines may refer to nodes; they go first.
  routines_.clear();
  // Done here and not left to the members' own destruction, which would first take down those
  // declared after roots_, such as survivors_ and the script lists.
  roots_.clear();
}

void World::SetScreenSize(Vec2 pixels) {
  screenSize_ = pixels;
  LayoutCanvases();
}

void World::LayoutCanvases() {
  for (const auto& root : roots_) LayoutCanvasesIn(*root);
}

void World::LayoutCanvasesIn(Node& node) {
  node.VisitDepthFirst(true, [this](Node& n) {
    if (!n.HasKind(Node::kCanvasScaler)) return;
    if (auto* scaler = n.GetComponent<CanvasScaler>(); scaler && CanvasRootOf(n) == &n)
      scaler->Apply(screenSize_);
  });
}

// Takes ownership and returns a borrowed pointer. The node must not be null, as it is used without
// a check.
Node* World::AddRoot(std::unique_ptr<Node> node) {
  Node* raw = node.get();
  TreeChanging();
  raw->parent_ = nullptr;
  roots_.push_back(std::move(node));
  raw->AttachToWorld(this);
  return raw;
}

Node* World::CreateRoot(std::string name) {
  return AddRoot(std::make_unique<Node>(std::move(name)));
}

Node* World::Find(const std::string& path) const {
  // "Canvas/Panel" splits into "Canvas" and "Panel". Without a slash the whole path is the root's
  // name.
  const std::size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() != first || root->IsDestroying()) continue;
    if (slash == std::string::npos) return root.get();
    // Roots may share a name, so a miss below one of them moves on to the next.
    if (Node* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void World::KeepAcrossLoads(Node* node) {
  if (!node) return;
  Node* top = node->Top();
  if (!SurvivesLoads(top)) survivors_.emplace_back(top);
}

// Compares with the listed nodes themselves: a child of a survivor answers false.
bool World::SurvivesLoads(const Node* node) const {
  for (const auto& h : survivors_)
    if (h.Get() == node) return true;
  return false;
}

const std::vector<std::string>& World::BuildList() const {
  static const std::vector<std::string> empty;
  return sceneSource_ ? sceneSource_->BuildList() : empty;
}

int World::BuildIndexOf(const std::string& sceneName) const {
  const auto& list = BuildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == sceneName) return static_cast<int>(i);
  return -1;
}

void World::LoadScene(const std::string& sceneName) {
  pendingScene_ = sceneName;
  hasPendingScene_ = true;
}

// The current roots are touched only after the build has succeeded; error is written only on
// failure.
bool World::LoadSceneNow(const std::string& sceneName, std::string* error) {
  std::string why;
  std::vector<std::unique_ptr<Node>> roots;
  if (!sceneSource_) {
    why = "no scenes are known";
  } else if (BuildIndexOf(sceneName) < 0) {
    why = "scene \"" + sceneName + "\" is not in the build list";
  } else if (!sceneSource_->BuildScene(sceneName, roots, why)) {
    if (why.empty()) why = "scene \"" + sceneName + "\" could not be built";
  } else {
    ReplaceScene(std::move(roots), sceneName);
    return true;
  }
  Log::Error(why);
  if (error) *error = why;
  return false;
}

void World::ReplaceScene(std::vector<std::unique_ptr<Node>> roots, const std::string& name) {
  TreeChanging();
  // Everything but the survivors goes; they keep their order at the front.
  std::vector<std::unique_ptr<Node>> kept;
  std::vector<std::unique_ptr<Node>> gone;
  for (auto& r : roots_) (SurvivesLoads(r.get()) ? kept : gone).push_back(std::move(r));
  roots_ = std::move(kept);
  for (auto& g : gone) MarkGone(*g);
  // The marking above has made the owners' handles dead, so their routines are destroyed while the
  // nodes they may refer to still exist. Freeing gone first would leave those references dangling.
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.owner.Alive(); });
  gone.clear();
  std::erase_if(pendingStart_, [](const auto& p) { return !p.first.Alive(); });

  activeScene_ = name;
  // Every node of the scene is in place before any of them awakes.
  std::vector<Node*> added;
  for (auto& r : roots) {
    Node* raw = r.get();
    raw->parent_ = nullptr;
    roots_.push_back(std::move(r));
    raw->SetWorldRecursive(this);
    added.push_back(raw);
  }
  // Before the awakening below, so that an Awake already finds the canvases fitted to the screen.
  LayoutCanvases();
  for (Node* n : added)
    if (n->ActiveInHierarchy()) AwakeTree(*n);

  const int index = BuildIndexOf(name);
  // A copy is walked because a listener may add another one, which could move the vector's storage
  // during the loop.
  const auto listeners = sceneLoadedListeners_;
  for (const auto& l : listeners)
    if (l.owner.Alive()) l.listener(index);
  std::erase_if(sceneLoadedListeners_,
                [](const SceneLoadedListener& l) { return !l.owner.Alive(); });
}

void World::AddSceneLoadedListener(Node* owner, std::function<void(int)> listener) {
  sceneLoadedListeners_.push_back({NodeHandle(owner), std::move(listener)});
}

void World::AwakeTree(Node& node) {
  // Collect first: an Awake may add or change nodes.
  std::vector<std::pair<NodeHandle, NodeScript*>> toAwake;
  node.VisitDepthFirst(false, [&toAwake](Node& n) {
    for (const auto& c : n.Components())
      if (auto* s = dynamic_cast<NodeScript*>(c.get()); s && !s->awoken_) {
        // Set while collecting, not after Awake, so a nested AwakeTree over the same node does not
        // collect the script a second time.
        s->awoken_ = true;
        toAwake.emplace_back(NodeHandle(&n), s);
      }
  });
  for (auto& [handle, script] : toAwake) {
    // An earlier Awake in this loop may have removed the node, and the script pointer must not be
    // touched then.
    if (!handle.Alive()) continue;
    script->Awake();
    pendingStart_.emplace_back(handle, script);
  }
}

void World::StartPendingScripts() {
  // Scripts that awake during a Start start in the same pass.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    // Copied out, since Start can lead to new entries in pendingStart_ and a reference would not
    // survive its growth.
    auto [handle, script] = pendingStart_[i];
    if (!handle.Alive() || script->started_) continue;
    if (!script->IsActiveAndEnabled()) continue;  // starts once it is enabled and shown
    script->started_ = true;
    script->Start();
  }
  std::erase_if(pendingStart_,
                [](const auto& p) { return !p.first.Alive() || p.second->started_; });
}

void World::TreeChanging() {
  scriptsListed_ = false;
  // Has to run before the change itself: it still reads nodes and scripts through the old list.
  FreezeRemainingUpdates();
}

// The list stays valid here, because it includes inactive nodes; only the pass under way has to
// leave it.
void World::UpdateStateChanging() { FreezeRemainingUpdates(); }

void World::ListScripts() {
  scripts_.clear();
  struct Lister {
    std::vector<ListedScript>& out;
    void operator()(Node& n) const {
      if (n.HasKind(Node::kScript))
        for (const auto& c : n.components_)
          if (c->script_ && static_cast<NodeScript*>(c.get())->updates_)
            out.push_back({static_cast<NodeScript*>(c.get()), &n});
      for (const auto& child : n.children_) (*this)(*child);
    }
  };
  const Lister list{scripts_};
  for (const auto& root : roots_) list(*root);
  scriptsListed_ = true;
}

void World::FreezeRemainingUpdates() {
  if (!updatingFromList_) return;
  // Cleared first, so the list loop ends and a second change in the same pass collects nothing
  // more. With five scripts and a change made by the one at index 1, those at 2, 3 and 4 are
  // considered for the snapshot.
  updatingFromList_ = false;
  for (std::size_t i = updatingIndex_ + 1; i < scripts_.size(); ++i) {
    const ListedScript& listed = scripts_[i];
    if (listed.script->started_ && listed.script->Enabled() && listed.node->ActiveInHierarchy())
      updateSnapshot_.emplace_back(NodeHandle(listed.node), listed.script);
  }
}

void World::UpdateScripts(float dt) {
  if (!scriptsListed_) ListScripts();
  updateSnapshot_.clear();
  updatingFromList_ = true;
  // The scripts of a node come together: its activity is looked up once for them.
  const Node* node = nullptr;
  bool nodeActive = false;
  for (updatingIndex_ = 0; updatingFromList_ && updatingIndex_ < scripts_.size();
       ++updatingIndex_) {
    const ListedScript listed = scripts_[updatingIndex_];
    if (!listed.script->started_ || !listed.script->Enabled()) continue;
    // The remembered activity cannot go stale, as a change of activity is announced through
    // UpdateStateChanging, which ends this loop.
    if (listed.node != node) {
      node = listed.node;
      nodeActive = node->ActiveInHierarchy();
    }
    if (!nodeActive) continue;
    listed.script->Update(dt);
    // Listed without it from the next frame. After a change of the tree the script may be
    // gone, and the list is made again anyway.
    if (updatingFromList_ && !listed.script->updates_) scriptsListed_ = false;
  }
  updatingFromList_ = false;
  for (auto& [handle, script] : updateSnapshot_) {
    // Checked again at its turn: a script that was active at the freeze may since have been
    // disabled or removed.
    if (!handle.Alive() || !script->IsActiveAndEnabled()) continue;
    script->Update(dt);
  }
  updateSnapshot_.clear();
}

void World::StartRoutine(Node* owner, Routine routine) {
  if (!owner || !owner->ActiveInHierarchy()) return;  // a hidden node runs no routine
  if (!routine.Begin()) return;
  // The current frame is noted as the one it waits in: a routine started by an Update in frame 7
  // is passed over by that frame's next-frame step and first resumed in frame 8.
  routines_.push_back({NodeHandle(owner), std::move(routine), frameCount_});
}

void World::StepRoutines(RoutineWait moment) {
  // New routines started by a step wait for the next pass.
  const std::size_t count = routines_.size();
  // The second bound matters when a step shrinks the list, as an immediate scene load does by
  // erasing routines of dead owners.
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    Node* owner = routines_[i].owner.Get();
    if (!owner || !owner->ActiveInHierarchy()) {
      // Hiding the owner ends the routine instead of pausing it; showing the node again does not
      // bring it back.
      routines_[i].routine = Routine();
      continue;
    }
    // One that began waiting for the next frame during this one waits on.
    if (moment == RoutineWait::NextFrame && routines_[i].suspendedIn == frameCount_) continue;
    // Moved into a local for the step, because a routine started meanwhile may reallocate
    // routines_ under the running one.
    Routine running = std::move(routines_[i].routine);
    const bool goesOn = running.Step(moment);
    if (goesOn && routines_[i].owner.Alive()) {
      routines_[i].routine = std::move(running);
      routines_[i].suspendedIn = frameCount_;
    }
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return r.routine.Done(); });
}

void World::QueueDestroy(Node* node) {
  if (!node || node->destroying_) return;
  destroyQueue_.emplace_back(node);
}

void World::DestroyQueued() {
  // Requests made while nodes are being destroyed go into the emptied queue and wait for the next
  // pass. A node queued twice is skipped the second time, its handle being dead by then.
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (auto& handle : queue) {
    Node* node = handle.Get();
    if (!node) continue;
    MarkGone(*node);
    std::unique_ptr<Node> owned =
        node->Parent() ? node->Parent()->ReleaseChild(node) : ReleaseRoot(node);
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.owner.Alive(); });
    owned.reset();
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.owner.Alive(); });
  std::erase_if(pendingStart_, [](const auto& p) { return !p.first.Alive(); });
}

void World::MarkGone(Node& node) {
  node.VisitDepthFirst(true, [](Node& n) { n.destroying_ = true; });
}

std::unique_ptr<Node> World::ReleaseRoot(Node* node) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [node](const std::unique_ptr<Node>& r) { return r.get() == node; });
  if (it == roots_.end()) return nullptr;
  TreeChanging();
  std::unique_ptr<Node> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

std::size_t World::RootIndex(const Node* node) const {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == node) return i;
  // Also the answer for a node that is no root, so 0 alone does not prove it is the first.
  return 0;
}

void World::SetRootIndex(Node* node, std::size_t index) {
  auto owned = ReleaseRoot(node);
  if (!owned) return;
  // The index counts without the moved node: for roots A, B, C, moving A to 1 gives B, A, C.
  // Larger values put it at the end.
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(std::min(index, roots_.size())),
                std::move(owned));
}

void World::Frame(float dt) {
  lastDt_ = dt;
  ++frameCount_;
  // Before any script runs, so that what ended during the frame time reads as ended.
  if (services_.audio) services_.audio->Advance(dt);
  if (services_.http) services_.http->Poll();
  input_->Dispatch();
  StartPendingScripts();
  UpdateScripts(dt);
  StepRoutines(RoutineWait::NextFrame);
  if (renderHook_) renderHook_(*this);
  // The frame check in StepRoutines applies to next-frame waits only, so a routine resumed above
  // can go on here in the same frame.
  StepRoutines(RoutineWait::EndOfFrame);
  DestroyQueued();
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    std::string why;
    if (!LoadSceneNow(pendingScene_, &why)) loadFailure_ = why;
  }
}

void NodeScript::StartRoutine(Routine routine) {
  // A script whose node is in no world drops the routine silently.
  if (World* world = GetWorld()) world->StartRoutine(GetNode(), std::move(routine));
}

}  // namespace Platform
