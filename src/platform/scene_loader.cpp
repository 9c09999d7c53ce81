/*
 * Turns the JSON of scene and template files into trees of nodes. For each file a TreeBuilder
 * first makes the nodes with their components, then a SceneFieldReader fills in the fields,
 * because a reference can be resolved once the nodes exist. Both work on one LoadContext, which
 * carries the problem list of the file and the way to look up nodes, templates and sprites.
 * Template instances lead back into SceneLibrary::LoadTemplate, which keeps each result by path
 * and notices a template that contains itself. Content ties the library to the resources and reads
 * the manifests before anything looks up a sprite or clip in them.
 */
#include "platform/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "platform/audio.h"
#include "platform/clone.h"
#include "platform/files.h"
#include "platform/json_visitors.h"
#include "platform/log.h"
#include "platform/node_script.h"
#include "platform/resources.h"
#include "platform/type_registry.h"
#include "platform/ui_components.h"

namespace Platform {

namespace {

// A file name below the content folder that stays below it.
bool IsSafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  // The bound is <= so that an empty part after a trailing slash is still looked at: for "a/" the
  // second round starts at 2, the size of the name, finds an empty part and refuses it. "a/b"
  // passes with the parts "a" and "b".
  while (start <= name.size()) {
    const auto slash = name.find('/', start);
    const std::string part =
        name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// Keeps the order of first appearance. A broken template hands its lines to each place that uses
// it, so without the comparison one mistake would show up many times. The scan is linear for each
// line, which suits short lists.
void AppendUnique(std::vector<std::string>& to, const std::vector<std::string>& from) {
  for (const auto& line : from)
    if (std::find(to.begin(), to.end(), line) == to.end()) to.push_back(line);
}

// Follows a path of names, the first looked up among `first`. Null, with the reason, when a
// name on the way matches no node or more than one: a reference must not depend on order.
Node* FollowPath(const std::vector<std::unique_ptr<Node>>& first, const std::string& path,
                 std::string& why) {
  const std::vector<std::unique_ptr<Node>>* among = &first;
  std::size_t start = 0;
  while (true) {
    const auto slash = path.find('/', start);
    const std::string name =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Node* found = nullptr;
    for (const auto& node : *among) {
      if (node->Name() != name) continue;
      if (found) {
        // Names the path up to the ambiguous step: with two nodes "b" under "a", the path "a/b/c"
        // gives "a/b". At the last step slash is npos and the whole path is shown.
        why = "more than one node at \"" + path.substr(0, slash) + "\"";
        return nullptr;
      }
      found = node.get();
    }
    if (!found) {
      why = "no node at \"" + path + "\"";
      return nullptr;
    }
    if (slash == std::string::npos) return found;
    // Goes one level down. The pointer refers to the found node's own child list, so nothing is
    // copied, and the tree must not change while a path is followed.
    among = &found->Children();
    start = slash + 1;
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

// What the reading of one file needs and where its problems go.
struct LoadContext {
  std::string file;  // as shown in messages, relative to the content folder
  // The caller's list for this one file. BuildScene and LoadTemplate pass a fresh one and take it
  // as the verdict: the file counts as loaded when the list is still empty at the end.
  std::vector<std::string>& problems;
  SceneLibrary& library;
  const TypeRegistry& registry;
  const Resources& resources;
  // Finds a node by a reference path; set once every node of the file exists.
  std::function<Node*(const std::string& path, std::string& why)> findNode;

  // `needTree` is true for an instance, which clones the nodes at once, and false for a field,
  // which keeps just the handle. With false the result may be a template that is still being
  // loaded and has no root yet.
  const NodeTemplate* Template(const std::string& path, bool needTree,
                               std::vector<std::string>& why) {
    return library.LoadTemplate(path, needTree, why);
  }
  // A line reads like "scenes/Main.json: /0/name: expected a string". The empty pointer, which
  // stands for the whole document, is shown as "/".
  void Problem(const std::string& pointer, const std::string& what) {
    problems.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
  }
};

namespace {

// Reads configured fields from a component's (or a rect's) JSON object. The conversions are
// the record reader's; this adds the scene forms (vectors and colours as arrays, references,
// templates and sprites by name), the JSON pointer of every value for messages, and a check
// that every member was taken by some field.
class SceneFieldReader final : public JsonFieldReader {
 public:
  // `reserved` names members of the outermost object that are handled elsewhere and so must not be
  // reported as unknown. The reader keeps the address of `object`, which has to outlive it.
  SceneFieldReader(const Json& object, const std::string& pointer, LoadContext& context,
                   std::set<std::string> reserved = {})
      : JsonFieldReader(object), context_(context), reserved_(std::move(reserved)) {
    levels_.push_back({&object, pointer});
  }

  // Reports the members of the object that no field took.
  void Finish() {
    // To be called after the fields were visited, since a member counts as unknown when no visit
    // asked for it. Nested objects were already checked by EndObject, so the outermost level is
    // the one left.
    if (!levels_.empty()) ReportUnknown(levels_.front(), reserved_);
  }

  void Bool(const char* n, bool& v) override {
    // Note comes before the conversion in all of these visits: WrongType reports current_ and
    // expected_, which would otherwise still describe the previous value.
    Note(n, "true or false"), JsonFieldReader::Bool(n, v);
  }
  void Int(const char* n, std::int32_t& v) override {
    Note(n, "an integer"), JsonFieldReader::Int(n, v);
  }
  void Int64(const char* n, std::int64_t& v) override {
    Note(n, "an integer"), JsonFieldReader::Int64(n, v);
  }
  void Float(const char* n, float& v) override {
    Note(n, "a number"), JsonFieldReader::Float(n, v);
  }
  void Double(const char* n, double& v) override {
    Note(n, "a number"), JsonFieldReader::Double(n, v);
  }
  void String(const char* n, std::string& v) override {
    Note(n, "a string"), JsonFieldReader::String(n, v);
  }

  void Vector2(const char* name, Vec2& value) override {
    float* parts[] = {&value.x, &value.y};
    Numbers(name, parts, 2, "[x, y] or {\"x\": , \"y\": }",
            [&] { JsonFieldReader::Vector2(name, value); });
  }
  void Vector3(const char* name, Vec3& value) override {
    float* parts[] = {&value.x, &value.y, &value.z};
    // Two numbers are enough here: [x, y] leaves z as it was, so a flat position need not repeat
    // the depth.
    Numbers(name, parts, 2, "[x, y], [x, y, z] or {\"x\": , \"y\": , \"z\": }",
            [&] { JsonFieldReader::Vector3(name, value); });
  }
  void Colour(const char* name, Color& value) override {
    // With three numbers the alpha keeps the value it had before the visit.
    float* parts[] = {&value.r, &value.g, &value.b, &value.a};
    Numbers(name, parts, 3, "[r, g, b], [r, g, b, a] or {\"r\": , \"g\": , \"b\": , \"a\": }",
            [&] { JsonFieldReader::Colour(name, value); });
  }

  void Reference(const char* name, ReferenceField& field) override {
    ByName(name, "a path of node names or null", [&](const std::string* path) {
      if (path) {
        Resolve(*path, field);
      } else {
        // An explicit null reaches the field as a null node, while a member that is left out does
        // not get here and leaves the field as it is.
        field.AssignFromNode(nullptr);
      }
    });
  }

  void Template(const char* name, const NodeTemplate*& value) override {
    ByName(name, "a template path or null", [&](const std::string* path) {
      // Cleared before the lookup, so a name that fails to load leaves null and not the value set
      // earlier. SpriteRef does the same.
      value = nullptr;
      if (!path) return;
      std::vector<std::string> why;
      // Passing false lets a template name itself, or one that is still loading around it, in a
      // field; asking for the tree would report a cycle.
      value = context_.Template(*path, false, why);
      if (!value) {
        context_.Problem(current_, "template \"" + *path + "\" does not load");
        AppendUnique(context_.problems, why);
      }
    });
  }

  void SpriteRef(const char* name, const Sprite*& value) override {
    ByName(name, "a sprite name or null", [&](const std::string* sprite) {
      value = nullptr;
      if (!sprite) return;
      std::string why;
      value = context_.resources.GetSprite(*sprite, &why);
      if (!value) context_.Problem(current_, why);
    });
  }

  bool BeginArray(const char* name, std::size_t& size) override {
    const Json* node = Note(name, "an array");
    if (!JsonFieldReader::BeginArray(name, size)) return false;
    // The new level is pushed after Note, which has to record the member in the parent's level,
    // and just when the base reader went in too. Otherwise the two positions would drift apart.
    levels_.push_back({node, current_});
    return true;
  }
  void EndArray() override {
    JsonFieldReader::EndArray();
    // The outermost level stays, because Peek and Note use levels_.back() without a check and
    // Finish still needs it.
    if (levels_.size() > 1) levels_.pop_back();
  }
  bool BeginObject(const char* name) override {
    const Json* node = Note(name, "an object");
    if (!JsonFieldReader::BeginObject(name)) return false;
    levels_.push_back({node, current_});
    return true;
  }
  void EndObject() override {
    JsonFieldReader::EndObject();
    if (levels_.size() > 1) {
      // An object is checked when it is left, as its fields have all been visited by then.
      // Reserved names belong to the outermost object, so a nested "type" that no field takes is
      // reported.
      ReportUnknown(levels_.back(), {});
      levels_.pop_back();
    }
  }

 protected:
  void WrongType(const char* name) override {
    JsonFieldReader::WrongType(name);
    context_.Problem(current_, std::string("expected ") + expected_);
  }

 private:
  // The reader's own position, kept in step with the base reader's: every visit notes its
  // member (or the next element) once, just as the base takes it once.
  struct Level {
    const Json* node;
    std::string pointer;
    // The index of the next element, for visits without a name inside an array.
    std::size_t next = 0;
    // The names visits have asked for, whether or not the JSON has them; ReportUnknown compares
    // the members with these.
    std::vector<std::string> seen;
  };

  // Finds the value of the coming visit without moving on. Null when the member is absent, the
  // array is used up, or the level is not of the kind the visit needs.
  const Json* Peek(const char* name) const {
    const Level& level = levels_.back();
    if (!level.node) return nullptr;
    if (name == nullptr) {
      return level.node->is_array() && level.next < level.node->size() ? &(*level.node)[level.next]
                                                                       : nullptr;
    }
    if (!level.node->is_object()) return nullptr;
    const auto found = level.node->find(name);
    return found == level.node->end() ? nullptr : &*found;
  }

  const Json* Note(const char* name, const char* expected) {
    // Peek must come first, since the index is advanced below. In the array "/0/points" with next
    // at 2, this returns element 2, makes the pointer "/0/points/2" and leaves next at 3.
    const Json* node = Peek(name);
    Level& level = levels_.back();
    expected_ = expected;
    if (name == nullptr) {
      current_ = JsonPointer(level.pointer, std::to_string(level.next++));
    } else {
      current_ = JsonPointer(level.pointer, name);
      level.seen.emplace_back(name);
    }
    return node;
  }

  // For values this reader converts itself: the base reader still takes the member.
  const Json* TakeNoted(const char* name, const char* expected) {
    // The result is not needed; the call moves the base reader past the member, so that later
    // unnamed elements are read from the same position by both.
    Take(name);
    return Note(name, expected);
  }

  // A member that names something: `resolve` gets the name, or null for JSON null.
  template <class Resolver>
  void ByName(const char* name, const char* expected, const Resolver& resolve) {
    const Json* node = TakeNoted(name, expected);
    // An absent member does not reach `resolve`, so the field keeps its default or, in an
    // override, the template's value.
    if (!node) return;
    if (node->is_null()) return resolve(nullptr);
    if (!node->is_string()) return WrongType(name);
    const std::string text = node->get<std::string>();
    resolve(&text);
  }

  // A vector or colour as an array of `min` to `parts.size()` numbers; other forms go to
  // the base reader's object form.
  template <std::size_t N, class ObjectForm>
  void Numbers(const char* name, float* (&parts)[N], std::size_t min, const char* expected,
               const ObjectForm& objectForm) {
    // Peek leaves both positions alone, so the object form, which is also used for an absent
    // member, starts as if nothing had been read. Noting the value here as well would count it
    // twice.
    const Json* peeked = Peek(name);
    if (!peeked || peeked->is_object()) return objectForm();
    const Json* node = TakeNoted(name, expected);
    // The size and each element are checked before anything is stored, so a bad array leaves the
    // value untouched. The range test refuses numbers like 1e39, which lie beyond the largest
    // float (about 3.4e38) and do not fit one.
    const bool fits =
        node->is_array() && node->size() >= min && node->size() <= N &&
        std::all_of(node->begin(), node->end(), [](const Json& e) {
          return e.is_number() && std::fabs(e.get<double>()) <= std::numeric_limits<float>::max();
        });
    if (!fits) return WrongType(name);
    // Runs over the elements given, not over N: [1, 0, 0] for a colour sets r, g and b and skips
    // a.
    for (std::size_t i = 0; i < node->size(); ++i) *parts[i] = (*node)[i].get<float>();
  }

  void Resolve(const std::string& text, ReferenceField& field) {
    // Splits at the last colon: "Panel/Title:Text" gives the path "Panel/Title" and the type
    // "Text". Without a colon both calls see npos, so the path is the whole text and the type
    // stays empty.
    const auto colon = text.rfind(':');
    const std::string path = text.substr(0, colon);
    const std::string typeName =
        colon == std::string::npos ? std::string() : text.substr(colon + 1);
    const std::string wanted = ReadableTypeName(field.TargetTypeName());
    // The message for an empty path, or for a reference read before findNode is set. The finder
    // replaces it when it knows a better reason.
    std::string why = "no node at \"" + path + "\"";
    Node* node = path.empty() || !context_.findNode ? nullptr : context_.findNode(path, why);
    if (!node) return context_.Problem(current_, why);
    // Without a type name the field itself picks what it needs from the node.
    if (colon == std::string::npos) {
      if (!field.AssignFromNode(node))
        context_.Problem(current_, "node \"" + path + "\" has no " + wanted);
      return;
    }
    // Tested separately, so that a misspelt type is reported as unknown and not as missing from
    // this node.
    if (!context_.registry.Has(typeName))
      return context_.Problem(current_, "unknown component type \"" + typeName + "\"");
    for (const auto& component : node->Components()) {
      // The first component of the type decides, in the order of the node's components; when the
      // field does not take it, that is reported and the search ends.
      if (!context_.registry.IsOfType(*component, typeName)) continue;
      if (!field.AssignComponent(component.get()))
        context_.Problem(current_,
                         typeName + " at \"" + path + "\" does not fit a field of " + wanted);
      return;
    }
    context_.Problem(current_, "node \"" + path + "\" has no " + typeName);
  }

  void ReportUnknown(const Level& level, const std::set<std::string>& reserved) {
    if (!level.node || !level.node->is_object()) return;
    for (const auto& [key, value] : level.node->items()) {
      if (reserved.count(key) ||
          std::find(level.seen.begin(), level.seen.end(), key) != level.seen.end())
        continue;
      context_.Problem(JsonPointer(level.pointer, key), "no field of this name");
    }
  }

  LoadContext& context_;
  std::set<std::string> reserved_;
  std::vector<Level> levels_;
  // The JSON pointer of the value visited last. A resolver running inside ByName relies on it for
  // its messages, so it must not start another visit on this reader first.
  std::string current_;
  // Not owned: callers pass string literals, which outlive the reader.
  const char* expected_ = "";
};

}  // namespace

// Builds the nodes of one file in two steps: first every node with its components (so that
// references have something to point at), then the components' fields.
class TreeBuilder {
 public:
  explicit TreeBuilder(LoadContext& context) : context_(context) {}

  std::unique_ptr<Node> Build(const Json& json, const std::string& pointer) {
    if (!json.is_object()) {
      context_.Problem(pointer, "expected a node object");
      return nullptr;
    }
    // An instance takes its components and children from the template and so has a different set
    // of members; it must branch off before the unknown ones are reported.
    if (json.contains("template")) return BuildInstance(json, pointer);

    static const std::set<std::string> members{"name", "active", "rect", "components", "children"};
    ReportUnknownMembers(json, pointer, members);
    auto node = std::make_unique<Node>();
    ReadNodeBasics(json, pointer, *node);
    if (const Json* components = ArrayMember(json, pointer, "components")) {
      for (std::size_t i = 0; i < components->size(); ++i)
        AddComponent((*components)[i],
                     JsonPointer(JsonPointer(pointer, "components"), std::to_string(i)), *node);
    }
    if (const Json* children = ArrayMember(json, pointer, "children")) {
      // A child that cannot be built is left out and its siblings are still read, so one load
      // reports the problems of the whole file. The gap does no harm, because a file with any
      // problem is thrown away.
      for (std::size_t i = 0; i < children->size(); ++i)
        if (auto child = Build((*children)[i],
                               JsonPointer(JsonPointer(pointer, "children"), std::to_string(i))))
          node->AddChild(std::move(child));
    }
    return node;
  }

  // To be called once, after Build and after findNode is set, with the JSON document and the built
  // nodes still alive. A template loaded on the way from a field gets a TreeBuilder of its own, so
  // pending_ does not grow during the loop.
  void ReadFields() {
    for (const auto& p : pending_) {
      // "type" and "enabled" describe the component and are not fields of it, so Finish must not
      // report them.
      SceneFieldReader reader(*p.json, p.pointer, context_, {"type", "enabled"});
      p.component->Reflect(reader);
      reader.Finish();
      // The clip's name is itself a configured field, so it can be looked up only after Reflect
      // has run. The same holds for the bindings checked below.
      if (auto* source = dynamic_cast<SoundSource*>(p.component)) ResolveClip(*source, p.pointer);
      if (auto* button = dynamic_cast<Button*>(p.component)) {
        for (std::size_t i = 0; i < button->OnClickBindings().size(); ++i)
          CheckBinding(button->OnClickBindings()[i],
                       JsonPointer(JsonPointer(p.pointer, "onClick"), std::to_string(i)));
      }
      if (auto* relay = dynamic_cast<InputRelay*>(p.component)) {
        for (std::size_t e = 0; e < relay->Entries().size(); ++e) {
          // Builds the pointer by hand, as the reader has already finished: the first binding of
          // the second entry ends in "/entries/1/bindings/0".
          const std::string entry =
              JsonPointer(JsonPointer(p.pointer, "entries"), std::to_string(e));
          const auto& bindings = relay->Entries()[e].bindings;
          for (std::size_t i = 0; i < bindings.size(); ++i)
            CheckBinding(bindings[i],
                         JsonPointer(JsonPointer(entry, "bindings"), std::to_string(i)));
        }
      }
    }
    pending_.clear();
  }

 private:
  // A component whose fields are still to be read. The node owns the component and the caller's
  // document owns the JSON; this holds plain pointers to both, which ReadFields drops when it is
  // done.
  struct Pending {
    Component* component;
    const Json* json;
    std::string pointer;
  };

  std::unique_ptr<Node> BuildInstance(const Json& json, const std::string& pointer) {
    static const std::set<std::string> members{"template", "name", "active", "rect", "overrides"};
    ReportUnknownMembers(json, pointer, members);
    const Json& path = json["template"];
    const std::string at = JsonPointer(pointer, "template");
    if (!path.is_string()) {
      context_.Problem(at, "expected a template path");
      return nullptr;
    }
    std::vector<std::string> why;
    // Asks for the tree, so a template that contains itself, directly or through others, fails
    // here instead of being built without end.
    const NodeTemplate* source = context_.Template(path.get<std::string>(), true, why);
    if (!source) {
      context_.Problem(at, "template \"" + path.get<std::string>() + "\" does not load");
      AppendUnique(context_.problems, why);
      return nullptr;
    }
    std::string error;
    auto node = CloneTree(*source->Root(), context_.registry, &error);
    if (!node) {
      context_.Problem(at, error);
      return nullptr;
    }
    // Runs on the finished clone, so the name, active flag and rect given here replace those of
    // the template's root, and those left out stay as cloned.
    ReadNodeBasics(json, pointer, *node);
    ReadOverrides(json, pointer, *node);
    return node;
  }

  // "overrides": {"<path>:<Type>": {fields}} sets fields of a component inside the instance,
  // the path taken from the instance's root ("." for the root itself). Fields left out keep
  // the template's values.
  void ReadOverrides(const Json& json, const std::string& pointer, Node& root) {
    const auto found = json.find("overrides");
    if (found == json.end()) return;
    const std::string at = JsonPointer(pointer, "overrides");
    if (!found->is_object())
      return context_.Problem(at, "expected an object of \"path:Type\" members");
    for (const auto& [key, fields] : found->items()) {
      const std::string here = JsonPointer(at, key);
      // The last colon parts the path from the type, as in Resolve. Node names read from content
      // cannot contain one.
      const auto colon = key.rfind(':');
      if (colon == std::string::npos) {
        context_.Problem(here, "expected a member name \"path:Type\"");
        continue;
      }
      const std::string path = key.substr(0, colon);
      const std::string type = key.substr(colon + 1);
      std::string why;
      // The search begins at the root's children, so the root's name is not part of the path:
      // "Panel/Title" means Title in Panel directly below the root.
      Node* node = path == "." ? &root : FollowPath(root.Children(), path, why);
      if (!node) {
        context_.Problem(here, why + " in the instance");
        continue;
      }
      if (!context_.registry.Has(type)) {
        context_.Problem(here, "unknown component type \"" + type + "\"");
        continue;
      }
      Component* component = nullptr;
      for (const auto& c : node->Components())
        if (!component && context_.registry.IsOfType(*c, type)) component = c.get();
      if (!component) {
        context_.Problem(here, "node \"" + path + "\" has no " + type);
      } else if (!fields.is_object()) {
        context_.Problem(here, "expected an object of fields");
      } else {
        ReadEnabled(fields, here, *component);
        // `fields` refers into the document, so its address stays good after the loop. The values
        // wait for ReadFields because a reference in them is looked up among the nodes of the file
        // that holds the instance, and those may not all exist yet.
        pending_.push_back({component, &fields, here});
      }
    }
  }

  // Name, active flag and rect members, where the JSON has them.
  void ReadNodeBasics(const Json& json, const std::string& pointer, Node& node) {
    if (const auto name = json.find("name"); name != json.end()) {
      if (!name->is_string()) {
        context_.Problem(JsonPointer(pointer, "name"), "expected a string");
      } else if (!IsContentName(name->get<std::string>()) ||
                 name->get<std::string>().find('/') != std::string::npos) {
        context_.Problem(JsonPointer(pointer, "name"),
                         "node names are ASCII, not empty, without '/' or ':'");
      } else {
        node.SetName(name->get<std::string>());
      }
    }
    if (const auto active = json.find("active"); active != json.end()) {
      if (active->is_boolean()) {
        node.SetActive(active->get<bool>());
      } else {
        context_.Problem(JsonPointer(pointer, "active"), "expected true or false");
      }
    }
    if (const auto rect = json.find("rect"); rect != json.end()) {
      if (!rect->is_object()) {
        context_.Problem(JsonPointer(pointer, "rect"), "expected an object");
      } else {
        // Read at once and not queued, which works for plain values; findNode is not set yet, so a
        // reference in a rect would not resolve.
        SceneFieldReader reader(*rect, JsonPointer(pointer, "rect"), context_);
        node.Rect().Reflect(reader);
        reader.Finish();
      }
    }
  }

  void AddComponent(const Json& json, const std::string& pointer, Node& node) {
    if (!json.is_object()) return context_.Problem(pointer, "expected a component object");
    const auto type = json.find("type");
    if (type == json.end() || !type->is_string())
      return context_.Problem(JsonPointer(pointer, "type"), "expected the component's type name");
    auto component = context_.registry.Create(type->get<std::string>());
    if (!component)
      return context_.Problem(JsonPointer(pointer, "type"),
                              "unknown component type \"" + type->get<std::string>() + "\"");
    // The node takes ownership, and the returned pointer is what the queue keeps. The fields are
    // left for ReadFields, since they may refer to nodes further down the file.
    Component* added = node.AddComponent(std::move(component));
    ReadEnabled(json, pointer, *added);
    pending_.push_back({added, &json, pointer});
  }

  void ReadEnabled(const Json& json, const std::string& pointer, Component& component) {
    const auto enabled = json.find("enabled");
    // Leaves the component's own state alone: the default of a new one, or the template's setting
    // in an override.
    if (enabled == json.end()) return;
    if (enabled->is_boolean()) {
      component.SetEnabled(enabled->get<bool>());
    } else {
      context_.Problem(JsonPointer(pointer, "enabled"), "expected true or false");
    }
  }

  // A sound source names its clip by its manifest path ("sfx/pop").
  void ResolveClip(SoundSource& source, const std::string& pointer) {
    if (source.Clip() || source.ConfiguredClipName().empty()) return;
    std::string why;
    // Passing `why` brings the reason back here, where it gets the file and pointer of the
    // component, instead of into the log.
    if (const SoundClip* clip = context_.resources.GetSound(source.ConfiguredClipName(), &why)) {
      source.SetClip(clip);
    } else {
      context_.Problem(JsonPointer(pointer, "clip"), why);
    }
  }

  // A configured call must reach a script that offers the named action.
  void CheckBinding(const ActionBinding& binding, const std::string& pointer) {
    if (!binding.m_target)
      return context_.Problem(JsonPointer(pointer, "target"), "expected the path of a node script");
    // The list is made for one name: the script declares its actions to it, and Found tells
    // whether that name was among them.
    ActionList offered(binding.m_action);
    binding.m_target->Actions(offered);
    if (!offered.Found()) {
      context_.Problem(JsonPointer(pointer, "action"),
                       ReadableTypeName(typeid(*binding.m_target).name()) + " at \"" +
                           binding.m_target->GetNode()->Path() + "\" has no action \"" +
                           binding.m_action + "\"");
    }
  }

  const Json* ArrayMember(const Json& json, const std::string& pointer, const char* name) {
    const auto found = json.find(name);
    // A missing member is fine and gives null in silence; one of the wrong type also gives null,
    // but with a problem line.
    if (found == json.end()) return nullptr;
    if (!found->is_array()) {
      context_.Problem(JsonPointer(pointer, name), "expected an array");
      return nullptr;
    }
    return &*found;
  }

  void ReportUnknownMembers(const Json& json, const std::string& pointer,
                            const std::set<std::string>& known) {
    // Catches misspelt members, and also "components" or "children" on an instance, where changes
    // have to go through "overrides".
    for (const auto& [key, value] : json.items())
      if (!known.count(key)) context_.Problem(JsonPointer(pointer, key), "not a member of a node");
  }

  LoadContext& context_;
  std::vector<Pending> pending_;
};

Node* Instantiate(const NodeTemplate& source, Node* parent) {
  // The root is set when a template has loaded without problems, so this refuses broken ones as
  // well as a handle given out while its file is still being read.
  if (!source.Root() || !source.registry_) {
    Log::Error("template \"" + source.Path() + "\" did not load; nothing to instantiate");
    return nullptr;
  }
  if (!parent) {
    Log::Error("template \"" + source.Path() + "\" needs a parent to be instantiated under");
    return nullptr;
  }
  auto copy = CloneTree(*source.Root(), *source.registry_, nullptr);
  return copy ? parent->AddChild(std::move(copy)) : nullptr;
}

SceneLibrary::SceneLibrary(std::string contentDir, const TypeRegistry& registry,
                           const Resources& resources)
    : contentDir_(std::move(contentDir)), registry_(registry), resources_(resources) {}

SceneLibrary::~SceneLibrary() = default;

bool SceneLibrary::ReadBuildList(std::vector<std::string>& problems) {
  // Emptied first, so a missing or damaged file leaves no scenes from an earlier read. Single bad
  // entries below are reported and skipped, and the good ones stay in the list.
  buildList_.clear();
  const std::string file = "build.json";
  Json json;
  std::string problem;
  if (!ReadContentJson((std::filesystem::path(contentDir_) / file).string(), file, json, problem)) {
    problems.push_back(problem);
    return false;
  }
  const auto scenes = json.is_object() ? json.find("scenes") : json.end();
  if (!json.is_object() || scenes == json.end() || !scenes->is_array() || scenes->empty()) {
    problems.push_back(file + ": /scenes: expected a list of scene names");
    return false;
  }
  // The caller's list may already hold lines from elsewhere, so success is judged by whether it
  // grew.
  const std::size_t before = problems.size();
  for (std::size_t i = 0; i < scenes->size(); ++i) {
    const Json& name = (*scenes)[i];
    const std::string at = file + ": /scenes/" + std::to_string(i) + ": ";
    // IsSafeRelativeName allows subfolders, so "levels/one" would pass it; the extra search for a
    // slash refuses that in the build list.
    if (!name.is_string() || !IsSafeRelativeName(name.get<std::string>()) ||
        name.get<std::string>().find('/') != std::string::npos) {
      problems.push_back(at + "expected a scene name");
    } else if (std::find(buildList_.begin(), buildList_.end(), name.get<std::string>()) !=
               buildList_.end()) {
      problems.push_back(at + "scene \"" + name.get<std::string>() + "\" is listed twice");
    } else {
      buildList_.push_back(name.get<std::string>());
    }
  }
  return problems.size() == before;
}

bool SceneLibrary::BuildScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots,
                              std::string& error) {
  std::vector<std::string> problems;
  if (BuildScene(name, roots, problems)) return true;
  error = "scene \"" + name + "\" does not load:\n" + Joined(problems);
  return false;
}

bool SceneLibrary::BuildScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots,
                              std::vector<std::string>& problems) {
  // Cleared up front and filled at the very end, so a failure leaves no roots behind.
  roots.clear();
  const std::string file = "scenes/" + name + ".json";
  if (!IsSafeRelativeName(name)) {
    problems.push_back("no scene \"" + name + "\"");
    return false;
  }
  Json json;
  std::string problem;
  if (!ReadContentJson((std::filesystem::path(contentDir_) / file).string(), file, json, problem)) {
    problems.push_back(problem);
    return false;
  }
  std::vector<std::string> found;
  // The last member, findNode, starts empty and is set below once the nodes are built.
  LoadContext context{file, found, *this, registry_, resources_, {}};
  TreeBuilder builder(context);
  std::vector<std::unique_ptr<Node>> built;
  // A file holds one root or a list of them. Pointers begin with the index in a list ("/0", "/1")
  // and are empty for a single root.
  if (json.is_array()) {
    for (std::size_t i = 0; i < json.size(); ++i)
      if (auto node = builder.Build(json[i], "/" + std::to_string(i)))
        built.push_back(std::move(node));
  } else if (json.is_object()) {
    if (auto node = builder.Build(json, "")) built.push_back(std::move(node));
  } else {
    context.Problem("", "expected a node or a list of nodes");
  }
  // In a scene the first name of a path is that of a root. `built` is captured by reference and
  // must not be moved from before ReadFields has finished.
  context.findNode = [&built](const std::string& path, std::string& why) {
    return FollowPath(built, path, why);
  };
  // Runs even when building found problems, so mistakes in the fields are reported in the same
  // pass.
  builder.ReadFields();
  AppendUnique(problems, found);
  if (!found.empty()) return false;
  roots = std::move(built);
  return true;
}

const NodeTemplate* SceneLibrary::LoadTemplate(const std::string& path, bool needTree,
                                               std::vector<std::string>& problems) {
  const std::string file = "templates/" + path + ".json";
  // The entry is made before the file is read, so a nested request for the same path finds it and
  // does not start over. Nested loads add entries while `entry` is in use, so the map must be one
  // whose elements stay in place as it grows.
  auto [at, fresh] = templates_.try_emplace(path);
  TemplateEntry& entry = at->second;
  if (!fresh) {
    switch (entry.state) {
      case TemplateEntry::State::Ready:
        return entry.handle.get();
      case TemplateEntry::State::Broken:
        // The file is not read again; each further user gets the lines kept from the first
        // attempt.
        AppendUnique(problems, entry.problems);
        return nullptr;
      case TemplateEntry::State::Loading:
        if (!needTree) return entry.handle.get();  // a template may name itself in a field
        problems.push_back(file + ": contains an instance of itself" + CycleThrough(path));
        return nullptr;
    }
  }
  // The templates being read, outermost first, which CycleThrough uses for its message. The method
  // does not return between here and the matching pop_back, so the two stay balanced.
  loading_.push_back(path);
  entry.handle = std::make_unique<NodeTemplate>();
  // Path and registry are set before the file is read, because a field inside it may already
  // receive this handle.
  entry.handle->path_ = path;
  entry.handle->registry_ = &registry_;

  std::vector<std::string> found;
  Json json;
  std::string problem;
  if (!IsSafeRelativeName(path)) {
    found.push_back("no template \"" + path + "\"");
  } else if (!ReadContentJson((std::filesystem::path(contentDir_) / file).string(), file, json,
                              problem)) {
    found.push_back(problem);
  } else {
    LoadContext context{file, found, *this, registry_, resources_, {}};
    TreeBuilder builder(context);
    auto root = builder.Build(json, "");
    // A plain pointer, since `root` itself is moved into the handle later. Template paths start
    // below the root, with "." for the root, whereas scene paths start with a root's name.
    Node* rootNode = root.get();
    context.findNode = [rootNode](const std::string& p, std::string& why) -> Node* {
      if (!rootNode) return nullptr;
      return p == "." ? rootNode : FollowPath(rootNode->Children(), p, why);
    };
    builder.ReadFields();
    // With any problem the tree is dropped at the end of this block. The handle stays in its entry
    // without a root, so pointers already given to fields remain valid and Instantiate refuses
    // them.
    if (found.empty()) entry.handle->root_ = std::move(root);
  }
  loading_.pop_back();
  if (found.empty()) {
    entry.state = TemplateEntry::State::Ready;
    return entry.handle.get();
  }
  entry.state = TemplateEntry::State::Broken;
  entry.problems = found;
  AppendUnique(problems, found);
  return nullptr;
}

std::string SceneLibrary::CycleThrough(const std::string& path) const {
  std::string through;
  // Starts at the template asked for and lists what was entered since. With A, B and C being read
  // and A wanted again, the result is ` through "B", "C"`; a template that directly contains
  // itself adds nothing.
  for (auto it = std::find(loading_.begin(), loading_.end(), path); it != loading_.end(); ++it)
    if (*it != path) through += (through.empty() ? " through \"" : ", \"") + *it + "\"";
  return through;
}

const NodeTemplate* SceneLibrary::GetTemplate(const std::string& path, std::string* problem) {
  std::vector<std::string> problems;
  // The tree is not asked for, as the caller gets just the handle. A template loaded before is
  // answered from its entry, without reading the file.
  if (const NodeTemplate* found = LoadTemplate(path, false, problems)) return found;
  const std::string text = "template \"" + path + "\" does not load:\n" + Joined(problems);
  if (problem) {
    *problem = text;
  } else {
    Log::Error(text);
  }
  return nullptr;
}

bool SceneLibrary::CheckAll(std::vector<std::string>& problems) {
  std::vector<std::string> found;
  // The result is ignored on purpose: the names that were accepted are still worth checking, and
  // the reasons for the others are in `found`.
  ReadBuildList(found);
  for (const auto& name : buildList_) {
    std::vector<std::unique_ptr<Node>> roots;
    BuildScene(name, roots, found);
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(contentDir_) / "templates";
  std::vector<std::string> paths;
  std::error_code ec;
  // A missing folder means there are no templates and is not a problem.
  if (fs::is_directory(folder, ec)) {
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
      // Turns the file back into the name LoadTemplate expects: "templates/ui/Button.json" becomes
      // "ui/Button", with forward slashes on all platforms.
      paths.push_back(fs::relative(it->path(), folder, ec).replace_extension().generic_string());
    }
  }
  // Directory iteration has no fixed order; sorting makes the problems come out the same on each
  // run.
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) LoadTemplate(path, true, found);
  AppendUnique(problems, found);
  return found.empty();
}

Content::Content(const std::string& contentDir, const TypeRegistry& registry)
    : scenes_(contentDir, registry, resources_) {
  // The members now point at each other: the library finds sprites and clips in the resources, and
  // the resources find templates in the library. Moving a Content would leave resources_ with the
  // address of the old library.
  resources_.SetTemplateLibrary(&scenes_);
}

bool Content::Load(std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  resources_.LoadFrom(scenes_.ContentDir(), problems);
  // Reads just the list of names; the scenes themselves are built when BuildScene is called.
  scenes_.ReadBuildList(problems);
  return problems.size() == before;
}

// Lists the sprites in the order the scenes of the build list mention them, then the remaining
// ones in manifest order. Templates are not looked into, so a sprite named only there comes with
// the rest.
std::vector<const Sprite*> Content::SpritesInShowOrder() const {
  std::vector<const Sprite*> order;
  std::set<const Sprite*> seen;
  auto add = [&](const Sprite* sprite) {
    // The first mention decides the place; later ones are dropped, and so are names without a
    // sprite.
    if (sprite && seen.insert(sprite).second) order.push_back(sprite);
  };
  // A look at the text is enough here: the value after each "sprite" key.
  constexpr std::string_view kKey = "\"sprite\"";
  for (const std::string& scene : scenes_.BuildList()) {
    if (!IsSafeRelativeName(scene)) continue;
    const auto text = Files::ReadText(
        (std::filesystem::path(scenes_.ContentDir()) / "scenes" / (scene + ".json")).string());
    if (!text) continue;
    for (std::size_t at = text->find(kKey); at != std::string::npos;
         at = text->find(kKey, at + kKey.size())) {
      // In `"sprite": "fruits/apple"` with the key at 0, the colon is at 8, the opening quote at
      // 10 and the closing one at 23, so 12 characters are taken from 11 on. A value that is not a
      // string, such as null, has no quote there and is skipped.
      const std::size_t colon = text->find_first_not_of(" \t\r\n", at + kKey.size());
      if (colon == std::string::npos || (*text)[colon] != ':') continue;
      const std::size_t open = text->find_first_not_of(" \t\r\n", colon + 1);
      if (open == std::string::npos || (*text)[open] != '"') continue;
      const std::size_t close = text->find('"', open + 1);
      // No quote is left in the text, so no later key can have a value either.
      if (close == std::string::npos) break;
      std::string unknown;
      // `unknown` takes the error line, so a name without a sprite is passed over here without a
      // log entry.
      add(resources_.GetSprite(text->substr(open + 1, close - open - 1), &unknown));
    }
  }
  for (const Sprite* sprite : resources_.GetSprites("")) add(sprite);
  return order;
}

bool Content::CheckAll(std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  // The manifests come first, as the scenes and templates look up their sprites and clips in them.
  // The build list is read by the library's own CheckAll.
  resources_.LoadFrom(scenes_.ContentDir(), problems);
  scenes_.CheckAll(problems);
  return problems.size() == before;
}

}  // namespace Platform
