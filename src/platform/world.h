#pragma once
// The world: the nodes of the running scene and of the survivors, the frame loop, scene
// loading and the services the platform offers to scripts.
//
// One frame, as Frame(dt) runs it:
//   0. the services move on: the audio clock advances by dt, HTTP transfers are polled;
//   1. input of this frame is delivered (pointer events, keys);
//   2. Start of every script awoken since the last frame;
//   3. Update of every started script, in tree order (survivors first), as the tree stood
//      when the updates began;
//   4. routines waiting for the next frame;
//   5. drawing (the backend's hook);
//   6. routines waiting for the end of the frame;
//   7. deferred destruction;
//   8. a scene load asked for during the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"
#include "platform/routine.h"

namespace Platform {

class NodeScript;
class Input;
class Resources;
class AudioBackend;
class UrlOpener;
class HttpClient;

// What a world may call on outside itself. Owned by the program or the test.
struct Services {
  Resources* resources = nullptr;
  AudioBackend* audio = nullptr;
  UrlOpener* links = nullptr;
  HttpClient* http = nullptr;
};

// Builds the nodes of a scene by name. The scene loader implements it.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // The build list: scene names in build order.
  virtual const std::vector<std::string>& BuildList() const = 0;
  // The top-level nodes of the scene; false (with a reason) when it cannot be built.
  virtual bool BuildScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots,
                          std::string& error) = 0;
};

class World {
 public:
  explicit World(Services services = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const Services& GetServices() const { return services_; }
  Input& GetInput() { return *input_; }

  // Screen size in pixels. Changing it lays out every canvas again.
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 pixels);
  // Lays out every canvas root under the current screen size.
  void LayoutCanvases();

  // Top-level nodes, in order (survivors first).
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
  Node* AddRoot(std::unique_ptr<Node> node);
  Node* CreateRoot(std::string name);
  // The top-level node or descendant at a path of names from the roots ("Canvas/Panel").
  Node* Find(const std::string& path) const;

  // Marks a top-level node (with its subtree) to survive scene loads.
  void KeepAcrossLoads(Node* node);
  bool SurvivesLoads(const Node* node) const;

  // Scenes.
  void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
  const std::vector<std::string>& BuildList() const;
  int BuildIndexOf(const std::string& sceneName) const;
  const std::string& ActiveSceneName() const { return activeScene_; }
  // Asks for a scene load at the end of this frame; a later request in the frame wins.
  void LoadScene(const std::string& sceneName);
  // Loads at once (start-up, tests). False when the scene cannot be built.
  bool LoadSceneNow(const std::string& sceneName, std::string* error = nullptr);
  // Why the last scene load asked for during a frame failed; empty while none has. The old
  // scene stays, so a runner decides whether to go on.
  const std::string& LoadFailure() const { return loadFailure_; }
  // Called after every load, once the new scene's nodes have awoken and before they start.
  void AddSceneLoadedListener(Node* owner, std::function<void(int buildIndex)> listener);

  // Runs one frame.
  void Frame(float dt);
  std::uint64_t FrameCount() const { return frameCount_; }
  float LastFrameTime() const { return lastDt_; }
  // The backend's drawing step.
  void SetRenderHook(std::function<void(World&)> hook) { renderHook_ = std::move(hook); }

  // Routines.
  void StartRoutine(Node* owner, Routine routine);
  std::size_t RoutineCount() const { return routines_.size(); }

  // Every script of the world, depth first in tree order, inactive nodes included.
  template <class T>
  std::vector<T*> FindAll(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& root : roots_) {
      auto part = root->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // Called by nodes.
  void AwakeTree(Node& node);
  // Lays out the canvas roots of a subtree that has just come into the world.
  void LayoutCanvasesIn(Node& node);
  void QueueDestroy(Node* node);
  std::unique_ptr<Node> ReleaseRoot(Node* node);
  std::size_t RootIndex(const Node* node) const;
  void SetRootIndex(Node* node, std::size_t index);
  // Before nodes are added, removed or reordered, or a script is added.
  void TreeChanging();
  // Before a node's activity or a script's enabled flag changes.
  void UpdateStateChanging();

 private:
  struct RunningRoutine {
    NodeHandle owner;
    Routine routine;
    std::uint64_t suspendedIn = 0;  // the frame it last waited in: "next frame" is a later one
  };
  struct SceneLoadedListener {
    NodeHandle owner;
    std::function<void(int)> listener;
  };

  struct ListedScript {
    NodeScript* script;
    Node* node;
  };

  void StartPendingScripts();
  void ListScripts();
  void UpdateScripts(float dt);
  // Hands the scripts not yet updated in this pass, as they stand, to the checked snapshot.
  void FreezeRemainingUpdates();
  void StepRoutines(RoutineWait moment);
  void DestroyQueued();
  // Marks a subtree on its way out, so that handles to any of its nodes (and the routines
  // they own) are dead before the nodes are freed.
  static void MarkGone(Node& node);
  void ReplaceScene(std::vector<std::unique_ptr<Node>> roots, const std::string& name);

  Services services_;
  std::unique_ptr<Input> input_;
  SceneSource* sceneSource_ = nullptr;
  Vec2 screenSize_{1920.f, 1080.f};
  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<NodeHandle> survivors_;
  std::vector<std::pair<NodeHandle, NodeScript*>> pendingStart_;
  // Every script in the tree that updates, in tree order, inactive nodes included; listed
  // again when the tree has changed or a script turned out to keep the empty Update. While nothing
  // changes during the updates they run straight off this list; the first change hands the rest to
  // the snapshot, whose handles and checks survive nodes going away.
  std::vector<ListedScript> scripts_;
  bool scriptsListed_ = false;
  bool updatingFromList_ = false;
  std::size_t updatingIndex_ = 0;
  std::vector<std::pair<NodeHandle, NodeScript*>> updateSnapshot_;
  std::vector<NodeHandle> destroyQueue_;
  std::vector<RunningRoutine> routines_;
  std::vector<SceneLoadedListener> sceneLoadedListeners_;
  std::string activeScene_;
  std::string loadFailure_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  std::function<void(World&)> renderHook_;
  std::uint64_t frameCount_ = 0;
  float lastDt_ = 0.f;
};

}  // namespace Platform
