#pragma once
// Scenes and node templates from JSON files (comments allowed).
//
//   content/build.json             {"scenes": ["Boot", "Menu", ...]}  (the order is the build
//   index) content/scenes/<name>.json     a list of top-level nodes (a single node object counts as
//   one) content/templates/<path>.json  one node, known by its path without ".json"
//   ("aisledata/fruit")
//
// A node (every member optional):
//   {"name": "Panel",                                        default "Node"
//    "active": true,
//    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//             "anchoredPosition": [0, 0], "sizeDelta": [100, 100], "localScale": [1, 1, 1],
//             "rotation": 0},
//    "components": [{"type": "Image", "enabled": true, "color": [1, 0.8, 0.2, 1], "sprite":
//    "fruits/apple"}], "children": [ ...nodes... ]}
// or an instance of a template, with its root's name, active flag and rect members overridden,
// and fields of components inside it by "<path from the instance root>:<Type>" ("." is the root):
//   {"template": "aisledata/fruit", "name": "Fruit", "rect": {"anchoredPosition": [0, 200]},
//    "overrides": {"Label:Text": {"text": "2.50"}, ".:Holder": {"enabled": false, "m_count": 3}}}
// (reference values inside overrides are paths of the file like any other).
//
// A component's members besides "type" (its registered type name) and "enabled" are its fields
// by their Reflect names:
//   bool, integer (enumerations too), number, string: JSON values of those kinds;
//   Vec2 [x, y] or {"x": , "y": }; Vec3 [x, y, z] or {"x", "y", "z"}; Color [r, g, b] or
//   [r, g, b, a] or {"r", "g", "b", "a"}; arrays as arrays; nested records as objects;
//   a reference as a path of node names, in a scene from its top-level nodes
//   ("Canvas/Panel/Button"), in a template from the template's root ("Panel/Button", "." for the
//   root itself), optionally "path:TypeName" to pick a component by registered type name;
//   a template by its path ("aisledata/fruit"); a sprite by its manifest name; null for none.
// A SoundSource's "clip" is a manifest path ("sfx/pop"). A Button's "onClick" and an
// InputRelay entry's "bindings" are lists of calls:
//   {"target": "Canvas/Shop:ShopScript", "action": "Open", "text": "", "number": 0, "object": null}
// and the target script must offer the action (NodeScript::Actions).
// Node names are ASCII without '/' or ':'; each name on a reference path must name exactly
// one node among its siblings. References are resolved once every node of the file exists;
// references inside a template instance point into the instance. Each problem is reported as
// "<file>: <JSON pointer>: <what is wrong>"; a file with any problem does not load.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace Platform {

class TypeRegistry;

// A template kept as a live tree for the whole run: detached from every world, its scripts
// never awake, and what code changes in them stays for the process. Instances copy its
// current state.
class NodeTemplate {
 public:
  const std::string& Path() const { return path_; }
  Node* Root() const { return root_.get(); }

 private:
  friend class SceneLibrary;
  friend Node* Instantiate(const NodeTemplate& source, Node* parent);
  std::string path_;
  std::unique_ptr<Node> root_;
  const TypeRegistry* registry_ = nullptr;
};

// A copy of the template as the last child of `parent`, keeping the template's own layout
// values; its scripts awake when `parent` is in a world. Null (logged) when it cannot be made.
Node* Instantiate(const NodeTemplate& source, Node* parent);

class SceneLibrary final : public SceneSource {
 public:
  // Sprites come from `resources`; component types from `registry`.
  SceneLibrary(std::string contentDir, const TypeRegistry& registry, const Resources& resources);
  ~SceneLibrary() override;
  SceneLibrary(const SceneLibrary&) = delete;
  SceneLibrary& operator=(const SceneLibrary&) = delete;

  // Reads content/build.json; false (with the problems) when it is missing or damaged.
  bool ReadBuildList(std::vector<std::string>& problems);

  const std::string& ContentDir() const { return contentDir_; }
  const std::vector<std::string>& BuildList() const override { return buildList_; }
  // Reads the scene's file afresh and builds its nodes, detached.
  bool BuildScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots,
                  std::string& error) override;
  bool BuildScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots,
                  std::vector<std::string>& problems);

  // The template at `path`, loaded on first use and kept. Null when it does not load: the
  // reason goes to `problem` (lines joined by '\n') or to the log.
  const NodeTemplate* GetTemplate(const std::string& path, std::string* problem = nullptr);

  // Loads every scene of the build list and every template file; true when nothing is wrong.
  bool CheckAll(std::vector<std::string>& problems);

 private:
  friend struct LoadContext;
  struct TemplateEntry {
    enum class State { Loading, Ready, Broken };
    State state = State::Loading;
    std::unique_ptr<NodeTemplate> handle;
    std::vector<std::string> problems;
  };
  // `needTree`: the caller copies the tree (a template instance), so one still loading (one
  // that contains itself) is a problem; a plain template field only needs the handle.
  const NodeTemplate* LoadTemplate(const std::string& path, bool needTree,
                                   std::vector<std::string>& problems);
  // For a template found again while it is read: the others read in between, for messages.
  std::string CycleThrough(const std::string& path) const;

  std::string contentDir_;
  const TypeRegistry& registry_;
  const Resources& resources_;
  std::vector<std::string> buildList_;
  std::map<std::string, TemplateEntry> templates_;
  std::vector<std::string> loading_;  // templates being read, outermost first
};

// The resources and scenes of one content folder, wired together: what a program hands to
// its world (Services::resources, World::SetSceneSource).
class Content {
 public:
  Content(const std::string& contentDir, const TypeRegistry& registry);

  // Reads the manifests, the text resources and the build list; false with the problems.
  bool Load(std::vector<std::string>& problems);
  // Load, then every scene of the build list and every template; true when nothing is wrong.
  bool CheckAll(std::vector<std::string>& problems);

  Resources& GetResources() { return resources_; }
  SceneLibrary& Scenes() { return scenes_; }

  // Every sprite of the manifest once: first those the build list's scenes name, scene by
  // scene, then the rest in manifest order. The order a player first meets them in, roughly,
  // for drawing them ahead.
  std::vector<const Sprite*> SpritesInShowOrder() const;

 private:
  Resources resources_;  // before scenes_, which uses it
  SceneLibrary scenes_;
};

}  // namespace Platform
