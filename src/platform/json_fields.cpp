#include "platform/json_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

#include "platform/json_visitors.h"

namespace Platform {

namespace {

// The value of an integer member when it fits into [lo, hi].
std::optional<std::int64_t> IntegerIn(const Json& node, std::int64_t lo, std::int64_t hi) {
  // The parser stores non-negative integers as unsigned. They are compared as unsigned so that
  // values above the signed 64-bit range are refused rather than wrapped; `lo` needs no test
  // because the callers' lower bounds are negative.
  if (node.is_number_unsigned()) {
    const auto u = node.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  // A number written with a fraction or exponent, such as 5.0, is no integer here and is refused.
  if (!node.is_number_integer()) return std::nullopt;
  const auto i = node.get<std::int64_t>();
  if (i < lo || i > hi) return std::nullopt;
  return i;
}

using FloatMembers = std::initializer_list<std::pair<const char*, float*>>;

// Vectors and colours are objects of float members.
Json FloatObject(FloatMembers members) {
  Json object = Json::object();
  for (const auto& [key, value] : members) object[key] = JsonFieldWriter::FloatNumber(*value);
  return object;
}

// Each member that is there is read; the others keep their values.
void ReadFloatObject(FieldVisitor& reader, const char* name, FloatMembers members) {
  // A false BeginObject has pushed nothing, so EndObject must not follow it.
  if (!reader.BeginObject(name)) return;
  for (const auto& [key, value] : members) reader.Float(key, *value);
  reader.EndObject();
}

}  // namespace

// ---- writing ----

JsonFieldWriter::JsonFieldWriter(Json& target) {
  target = Json::object();
  m_stack.push_back(&target);
}

Json JsonFieldWriter::FloatNumber(float value) {
  // JSON cannot hold these; they read back as "no value".
  if (!std::isfinite(value)) return nullptr;
  // The shortest text that names this float, taken as a double. The JSON text of that double
  // reads back to the same double and so to the same float. Should the double ever round to
  // a neighbouring float, the float's exact value is used instead.
  char text[32];
  // For 0.1f the text is "0.1", which gives the double 0.1; a plain cast would be saved as
  // 0.10000000149011612.
  const auto printed = std::to_chars(text, text + sizeof text, value);
  double number = 0.0;
  std::from_chars(text, printed.ptr, number);
  if (static_cast<float>(number) != value) number = static_cast<double>(value);
  return number;
}

// Stores a value in the container on top of the stack and returns the stored copy, which the Begin
// methods push. Adding to an array may move its elements, but a parent gets nothing new while a
// child is on top, so the pointers on the stack stay valid.
Json& JsonFieldWriter::Put(const char* name, Json value) {
  Json& current = *m_stack.back();
  if (name == nullptr) {
    current.push_back(std::move(value));
    return current.back();
  }
  Json& member = current[name];
  member = std::move(value);
  return member;
}

void JsonFieldWriter::Bool(const char* name, bool& value) { Put(name, value); }
void JsonFieldWriter::Int(const char* name, std::int32_t& value) { Put(name, value); }
void JsonFieldWriter::Int64(const char* name, std::int64_t& value) { Put(name, value); }
void JsonFieldWriter::Float(const char* name, float& value) { Put(name, FloatNumber(value)); }
void JsonFieldWriter::Double(const char* name, double& value) {
  Put(name, std::isfinite(value) ? Json(value) : Json(nullptr));
}
void JsonFieldWriter::String(const char* name, std::string& value) { Put(name, value); }

void JsonFieldWriter::Vector2(const char* name, Vec2& value) {
  Put(name, FloatObject({{"x", &value.x}, {"y", &value.y}}));
}
void JsonFieldWriter::Vector3(const char* name, Vec3& value) {
  Put(name, FloatObject({{"x", &value.x}, {"y", &value.y}, {"z", &value.z}}));
}
void JsonFieldWriter::Colour(const char* name, Color& value) {
  Put(name, FloatObject({{"r", &value.r}, {"g", &value.g}, {"b", &value.b}, {"a", &value.a}}));
}

// Links are not saved. The null keeps their place, so the elements of an array still line up when
// it is read back.
void JsonFieldWriter::Reference(const char* name, ReferenceField&) { Put(name, nullptr); }
void JsonFieldWriter::Template(const char* name, const NodeTemplate*&) { Put(name, nullptr); }
void JsonFieldWriter::SpriteRef(const char* name, const Sprite*&) { Put(name, nullptr); }

// The size is ignored: the array grows by one with each unnamed value put into it.
bool JsonFieldWriter::BeginArray(const char* name, std::size_t&) {
  m_stack.push_back(&Put(name, Json::array()));
  return true;
}
void JsonFieldWriter::EndArray() {
  // The root is never popped, so the stack always has a top, even after an End too many.
  if (m_stack.size() > 1) m_stack.pop_back();
}
bool JsonFieldWriter::BeginObject(const char* name) {
  m_stack.push_back(&Put(name, Json::object()));
  return true;
}
void JsonFieldWriter::EndObject() {
  if (m_stack.size() > 1) m_stack.pop_back();
}

// ---- reading ----

JsonFieldReader::JsonFieldReader(const Json& source) {
  // The source is pushed all the same, since Take needs a frame; looking up members by name then
  // finds nothing.
  if (!source.is_object()) m_damaged = true;
  m_stack.push_back({&source});
}

// Finds a member by name, or the next element when the name is null. The element counter moves on
// before the caller checks the type, so one bad element does not shift those after it. Null means
// absent, which is not damage.
const Json* JsonFieldReader::Take(const char* name) {
  Frame& frame = m_stack.back();
  if (name == nullptr) {
    if (!frame.node->is_array() || frame.next >= frame.node->size()) return nullptr;
    return &(*frame.node)[frame.next++];
  }
  if (!frame.node->is_object()) return nullptr;
  const auto found = frame.node->find(name);
  return found == frame.node->end() ? nullptr : &*found;
}

// Only notes the damage: the field keeps its value and reading goes on with the next one.
void JsonFieldReader::WrongType(const char*) { m_damaged = true; }

void JsonFieldReader::Bool(const char* name, bool& value) {
  const Json* node = Take(name);
  if (node == nullptr) return;
  if (!node->is_boolean()) return WrongType(name);
  value = node->get<bool>();
}

// The range is that of T: 3000000000 is accepted for a 64-bit field but marks a 32-bit one, whose
// maximum is 2147483647, as damaged.
template <class T>
void JsonFieldReader::Integer(const char* name, T& value) {
  const Json* node = Take(name);
  if (node == nullptr) return;
  const auto number =
      IntegerIn(*node, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  if (!number) return WrongType(name);
  value = static_cast<T>(*number);
}

void JsonFieldReader::Int(const char* name, std::int32_t& value) { Integer(name, value); }
void JsonFieldReader::Int64(const char* name, std::int64_t& value) { Integer(name, value); }

void JsonFieldReader::Float(const char* name, float& value) {
  const Json* node = Take(name);
  if (node == nullptr || node->is_null()) return;  // null: the writer's form of a non-finite value
  if (!node->is_number()) return WrongType(name);
  const auto number = node->get<double>();
  // Written as a negated comparison so that NaN fails as well. A number such as 1e39 is refused
  // here, because it lies beyond the float range.
  if (!(std::fabs(number) <= std::numeric_limits<float>::max())) return WrongType(name);
  value = static_cast<float>(number);
}

void JsonFieldReader::Double(const char* name, double& value) {
  const Json* node = Take(name);
  if (node == nullptr || node->is_null()) return;
  if (!node->is_number()) return WrongType(name);
  value = node->get<double>();
}

void JsonFieldReader::String(const char* name, std::string& value) {
  const Json* node = Take(name);
  if (node == nullptr) return;
  if (!node->is_string()) return WrongType(name);
  value = node->get<std::string>();
}

// Members are read one by one: {"x": 1} sets x and leaves y as it was.
void JsonFieldReader::Vector2(const char* name, Vec2& value) {
  ReadFloatObject(*this, name, {{"x", &value.x}, {"y", &value.y}});
}
void JsonFieldReader::Vector3(const char* name, Vec3& value) {
  ReadFloatObject(*this, name, {{"x", &value.x}, {"y", &value.y}, {"z", &value.z}});
}
void JsonFieldReader::Colour(const char* name, Color& value) {
  ReadFloatObject(*this, name,
                  {{"r", &value.r}, {"g", &value.g}, {"b", &value.b}, {"a", &value.a}});
}

// Records hold no scene links; the member is passed over (an array element still counts).
void JsonFieldReader::Reference(const char* name, ReferenceField&) { Take(name); }
void JsonFieldReader::Template(const char* name, const NodeTemplate*&) { Take(name); }
void JsonFieldReader::SpriteRef(const char* name, const Sprite*&) { Take(name); }

// Sets `size` and pushes a frame only on success. After false the caller must not call EndArray,
// which would pop the frame of the enclosing container.
bool JsonFieldReader::BeginArray(const char* name, std::size_t& size) {
  const Json* node = Take(name);
  if (node == nullptr) return false;
  if (!node->is_array()) {
    WrongType(name);
    return false;
  }
  size = node->size();
  m_stack.push_back({node});
  return true;
}
void JsonFieldReader::EndArray() {
  if (m_stack.size() > 1) m_stack.pop_back();
}
bool JsonFieldReader::BeginObject(const char* name) {
  const Json* node = Take(name);
  if (node == nullptr) return false;
  if (!node->is_object()) {
    WrongType(name);
    return false;
  }
  m_stack.push_back({node});
  return true;
}
void JsonFieldReader::EndObject() {
  if (m_stack.size() > 1) m_stack.pop_back();
}

// ---- text ----

bool JsonNestedWithin(std::string_view text, int limit) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // Brackets inside strings do not count. The character after a backslash is skipped, so an
      // escaped quote does not end the string; an unclosed string runs to the end of the text.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      // `end + 1` is the closing slash, which the loop's own step then passes. An unclosed comment
      // takes up the rest of the text.
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

// Reflect fills the tree through the writer, and the tree is then printed on one line without
// indentation.
std::string ToJsonText(RecordRef record) {
  Json json;
  JsonFieldWriter writer(json);
  record.Reflect(writer);
  // Text that is not valid UTF-8 is written with replacement characters rather than failing.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool FromJsonText(std::string_view text, RecordRef record) {
  // A NUL would end the text for the parser, which would then accept a record followed by
  // anything.
  if (text.size() > kMaxRecordTextBytes || text.find('\0') != std::string_view::npos ||
      !JsonNestedWithin(text, kMaxRecordDepth)) {
    return false;
  }
  // Parsed into sorted maps first: the ordered tree looks up every new member among those
  // before it, which makes an object of many members cost the square of its size. Records are
  // read by member name, so their order is not needed; the copy keeps each map's order and
  // takes linear time.
  const nlohmann::json parsed =
      nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return false;
  const Json json(parsed);
  JsonFieldReader reader(json);
  record.Reflect(reader);
  return !reader.Damaged();
}

}  // namespace Platform
