/*
 * Fills a type registry, and turns one back into a Markdown description of what JSON can
 * configure. TypeReference asks DescribeTypes for the types; that makes a fresh component of each
 * and passes it to DescribeFields, which lets the object's own reflection drive a FieldCatalogue.
 * The catalogue keeps a stack of the arrays and objects now open, builds their values as JSON and
 * notes the rows as it goes. AppendTable and Cell then lay those rows out as tables.
 */
#include "app/type_catalogue.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "audio/audio_types.h"
#include "core/core_types.h"
#include "game/game_types.h"
#include "periphery/periphery_types.h"
#include "platform/json_visitors.h"
#include "platform/layout_rect.h"
#include "platform/node.h"
#include "platform/sprite.h"
#include "platform/type_registry.h"
#include "pretend/behaviours/logic_types.h"
#include "pretend/behaviours/manipulation_types.h"
#include "pretend/pretend_types.h"
#include "tween/tween_types.h"
#include "ui/ui_types.h"

namespace Quillfern::App {

// Scene loading, through Prepare, and DescribeTypes both know types only through a registry, so a
// new layer needs its call here.
void RegisterAllTypes(Platform::TypeRegistry& registry) {
  Platform::RegisterPlatformTypes(registry);
  Halvane::Core::RegisterCoreTypes(registry);
  Halvane::Audio::RegisterAudioTypes(registry);
  Halvane::UI::RegisterUiTypes(registry);
  Halvane::Tween::RegisterTweenTypes(registry);
  Halvane::Pretend::RegisterPretendTypes(registry);
  Halvane::Pretend::RegisterManipulationBehaviours(registry);
  Halvane::Pretend::RegisterLogicBehaviours(registry);
  Halvane::Periphery::RegisterPeripheryTypes(registry);
  Quillfern::Supermarket::RegisterGameTypes(registry);
}

namespace {

using Platform::Json;
// Stands for "no row" in Level::row and for "no new element" in Level::fresh, where no real index
// reaches it.
constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();

// JSON the way scene files are written by hand: a space after each comma and colon.
std::string Text(const Json& value) {
  if (value.is_array() || value.is_object()) {
    const bool array = value.is_array();
    std::string text = array ? "[" : "{";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      text += first ? "" : ", ";
      // Dumping the key as JSON gives it quotes and escapes, so {"a":[1,2]} comes out as {"a": [1,
      // 2]}.
      if (!array) text += Json(key).dump() + ": ";
      text += Text(member);
      first = false;
    }
    return text + (array ? "]" : "}");
  }
  // With the replace handler, invalid UTF-8 in a string turns into a replacement character; the
  // default handler would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json FloatValue(float value) { return Platform::JsonFieldWriter::FloatNumber(value); }

// Notes one row per field of a new object, with its value in the scene form. Arrays are grown
// by one element, which the reflection then value-initialises: that element describes what a
// new element holds, while the elements before it are the array's default.
class FieldCatalogue final : public Platform::FieldVisitor {
 public:
  explicit FieldCatalogue(std::vector<FieldRow>& rows) : rows_(rows) {
    // The root level has an empty path, so top-level fields get no leading dot. It stays at the
    // bottom of the stack: EndArray and EndObject do not pop the last level.
    levels_.push_back({"", true, &root_});
  }

  bool IsLoading() const override { return false; }
  void Bool(const char* n, bool& v) override { Leaf(n, "bool", v); }
  void Int(const char* n, std::int32_t& v) override { Leaf(n, "integer", v); }
  void Int64(const char* n, std::int64_t& v) override { Leaf(n, "integer", v); }
  void Float(const char* n, float& v) override { Leaf(n, "number", FloatValue(v)); }
  void Double(const char* n, double& v) override {
    // JSON has no infinity or NaN, so those show as null.
    Leaf(n, "number", std::isfinite(v) ? Json(v) : Json(nullptr));
  }
  void String(const char* n, std::string& v) override { Leaf(n, "string", v); }
  void Vector2(const char* n, Platform::Vec2& v) override {
    Leaf(n, "vector [x, y]", Json::array({FloatValue(v.x), FloatValue(v.y)}));
  }
  void Vector3(const char* n, Platform::Vec3& v) override {
    Leaf(n, "vector [x, y, z]", Json::array({FloatValue(v.x), FloatValue(v.y), FloatValue(v.z)}));
  }
  void Colour(const char* n, Platform::Color& v) override {
    Leaf(n, "colour [r, g, b, a]",
         Json::array({FloatValue(v.r), FloatValue(v.g), FloatValue(v.b), FloatValue(v.a)}));
  }
  void Reference(const char* n, Platform::ReferenceField& field) override {
    const Platform::Node* node = field.CurrentNode();
    Leaf(n, "reference to " + Platform::ReadableTypeName(field.TargetTypeName()),
         node ? Json(node->Path()) : Json(nullptr));
  }
  void Template(const char* n, const Platform::NodeTemplate*& v) override {
    // Shows only that a template is set, not which one.
    Leaf(n, "template path", v ? Json("(set)") : Json(nullptr));
  }
  void SpriteRef(const char* n, const Platform::Sprite*& v) override {
    Leaf(n, "sprite name", v ? Json(v->name) : Json(nullptr));
  }

  bool BeginArray(const char* name, std::size_t& size) override {
    const Place place = At(name);
    Json& array = Put(name, Json::array());
    std::size_t row = kNoRow;
    if (place.recording) {
      // A recording new element implies that the enclosing array is recording too, so the array
      // has a row to change. The inner array still gets its own row, as "field[]".
      if (place.element) rows_[levels_.back().row].kind = "array of array";
      // "array" is provisional: visiting the new element replaces it with the element's kind, and
      // EndArray fills in the default.
      rows_.push_back({place.path, "array", ""});
      row = rows_.size() - 1;
    }
    // `fresh` takes the size before it grows. A default of two elements gives fresh 2 and size 3,
    // so indices 0 and 1 are values and index 2 is the description.
    levels_.push_back({place.path, place.recording, &array, size, row});
    size += 1;
    return true;
  }
  void EndArray() override {
    if (levels_.size() < 2) return;
    // Copied, because pop_back destroys the original.
    const Level level = levels_.back();
    levels_.pop_back();
    // The new element describes; it is no part of the default.
    if (level.json->size() > level.fresh)
      level.json->erase(level.json->begin() + static_cast<std::ptrdiff_t>(level.fresh),
                        level.json->end());
    if (level.row != kNoRow) rows_[level.row].defaultValue = Text(*level.json);
  }
  bool BeginObject(const char* name) override {
    const Place place = At(name);
    Json& object = Put(name, Json::object());
    std::size_t row = kNoRow;
    if (place.recording) {
      // An element's members follow as "field[].member"; the array's row names its kind.
      if (place.element) {
        rows_[levels_.back().row].kind = "array of object";
      } else {
        // The default stays empty; the members' rows carry the values.
        rows_.push_back({place.path, "object", ""});
        row = rows_.size() - 1;
      }
    }
    levels_.push_back({place.path, place.recording, &object, kNoRow, row});
    return true;
  }
  void EndObject() override {
    if (levels_.size() > 1) levels_.pop_back();
  }

 private:
  struct Level {
    std::string path;
    bool recording;              // rows are noted for what this level holds
    // Points into root_ or a value nested in it. Adding to a container can move its members, but a
    // parent gains nothing while a child level is open, so the pointers on the stack hold.
    Json* json;                  // where the values of its members go
    std::size_t fresh = kNoRow;  // arrays: the index of the new element
    // An index and not a pointer, because rows_ reallocates as it grows.
    std::size_t row = kNoRow;    // the level's own row, when it has one
    std::size_t next = 0;        // arrays: the next element
  };
  struct Place {
    std::string path;
    bool recording;
    bool element;  // the new element of an array
  };

  // Works out the path of the value about to be visited. A null name means an array element and
  // advances the level's counter, so this must run exactly once per value. Under "items" with
  // fresh 2, the third call gives "items[]" and records; the first two give the same path without
  // recording, which keeps default elements from adding rows of their own.
  Place At(const char* name) {
    Level& level = levels_.back();
    if (name == nullptr) {
      const std::size_t index = level.next++;
      const bool fresh = index == level.fresh;
      return {level.path + "[]", level.recording && fresh, fresh};
    }
    return {level.path.empty() ? name : level.path + "." + name, level.recording, false};
  }

  Json& Put(const char* name, Json value) {
    Json& current = *levels_.back().json;
    if (current.is_array()) {
      current.push_back(std::move(value));
      return current.back();
    }
    Json& member = current[name ? name : ""];
    member = std::move(value);
    return member;
  }

  void Leaf(const char* name, const std::string& kind, Json value) {
    const Place place = At(name);
    // Taken before the move below empties `value`.
    const std::string text = Text(value);
    // Stored even when nothing is recorded, because an array's default text is made from these
    // values. For [1, 2], both numbers land here without rows, the new element sets the kind to
    // "array of integer", and EndArray writes "[1, 2]".
    Put(name, std::move(value));
    if (!place.recording) return;
    if (place.element) {
      rows_[levels_.back().row].kind = "array of " + kind;
      return;
    }
    rows_.push_back({place.path, kind, text});
  }

  std::vector<FieldRow>& rows_;
  Json root_ = Json::object();
  std::vector<Level> levels_;
};

// A table cell: code for values, with the table's separator escaped.
std::string Cell(const std::string& text, bool code) {
  std::string escaped;
  for (const char c : text) {
    // Markdown tables split cells at a bare bar even inside code, so it is escaped there too.
    if (c == '|') escaped += '\\';
    escaped += c;
  }
  if (!code || escaped.empty()) return escaped;
  // Text that holds a backtick needs the double fence, with spaces to keep the marks apart.
  return (escaped.find('`') == std::string::npos ? "`" : "`` ") + escaped +
         (escaped.find('`') == std::string::npos ? "`" : " ``");
}

void AppendTable(std::string& out, const std::vector<FieldRow>& rows) {
  if (rows.empty()) {
    out += "No configured fields.\n";
    return;
  }
  out += "| field | kind | default |\n|---|---|---|\n";
  for (const auto& row : rows)
    out += "| " + Cell(row.path, true) + " | " + Cell(row.kind, false) + " | " +
           Cell(row.defaultValue, true) + " |\n";
}

}  // namespace

std::vector<FieldRow> DescribeFields(Platform::RecordRef object) {
  std::vector<FieldRow> rows;
  FieldCatalogue catalogue(rows);
  object.Reflect(catalogue);
  return rows;
}

std::vector<TypeFields> DescribeTypes(const Platform::TypeRegistry& registry) {
  std::vector<TypeFields> types;
  const auto names = registry.Names();
  for (const auto& name : names) {
    auto component = registry.Create(name);
    // A name that yields no component gets no section, yet it can still appear in another type's
    // countsAs, which goes through all names.
    if (!component) continue;
    TypeFields type{name, {}, {}};
    for (const auto& other : names)
      if (other != name && registry.IsOfType(*component, other)) type.countsAs.push_back(other);
    type.fields = DescribeFields(*component);
    types.push_back(std::move(type));
  }
  return types;
}

std::string TypeReference(const Platform::TypeRegistry& registry) {
  const auto types = DescribeTypes(registry);
  std::string out =
      "# Configurable types\n"
      "\n"
      "What scene and template JSON can configure: the layout rectangle of every node and each\n"
      "component type, with the fields it reads, the kind of value each takes and the value a\n"
      "new one has (a field left out of the JSON keeps it). Written by `supermarket "
      "--list-types`.\n"
      "\n"
      "- A component is an object in a node's `\"components\"`: `\"type\"` names it, and\n"
      "  `\"enabled\"` (true or false, default true) switches it off.\n"
      "- `field.member` is a member of an object field; `field[].member` a member of each\n"
      "  element of an array field, with the value a new element has.\n"
      "- An integer field that holds a choice (an enumeration) takes the choice's number.\n"
      "- A vector or a colour is written as an array of numbers; the z of a three-part vector\n"
      "  and the alpha of a colour may be left out.\n"
      "- A reference is a path of node names from the scene (or template) root, `null` for\n"
      "  none; `path:Type` picks one component of that type on the node.\n"
      "- A sprite is a name from `content/sprites.json`; a template a path under\n"
      "  `content/templates/`.\n"
      "- \"Counts as\" names the other types a type derives from: a `path:Type` reference or an\n"
      "  override that names one of them finds this type too.\n"
      "\n" +
      std::to_string(types.size()) + " component types.\n\n## rect (every node)\n\n";
  // The rectangle is described apart from the registry, so the count above leaves it out.
  Platform::LayoutRect rect(nullptr);
  AppendTable(out, DescribeFields(rect));
  for (const auto& type : types) {
    out += "\n## " + type.name + "\n\n";
    if (!type.countsAs.empty()) {
      out += "Counts as:";
      for (std::size_t i = 0; i < type.countsAs.size(); ++i)
        out += (i == 0 ? " `" : ", `") + type.countsAs[i] + "`";
      out += ".\n\n";
    }
    AppendTable(out, type.fields);
  }
  return out;
}

}  // namespace Quillfern::App
