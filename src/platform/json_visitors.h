#pragma once
// Field visitors over a JSON node. Include only from .cpp files: this pulls in nlohmann/json.
// The scene loader derives from these to give node references, templates and sprites their
// own form; records write those as null and skip them when reading.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/reflect.h"

namespace Platform {

using Json = nlohmann::ordered_json;

class JsonFieldWriter : public FieldVisitor {
 public:
  // `target` becomes an object holding the visited fields.
  explicit JsonFieldWriter(Json& target);

  bool IsLoading() const override { return false; }
  void Bool(const char* name, bool& value) override;
  void Int(const char* name, std::int32_t& value) override;
  void Int64(const char* name, std::int64_t& value) override;
  void Float(const char* name, float& value) override;
  void Double(const char* name, double& value) override;
  void String(const char* name, std::string& value) override;
  void Vector2(const char* name, Vec2& value) override;
  void Vector3(const char* name, Vec3& value) override;
  void Colour(const char* name, Color& value) override;
  void Reference(const char* name, ReferenceField& field) override;
  void Template(const char* name, const NodeTemplate*& value) override;
  void SpriteRef(const char* name, const Sprite*& value) override;
  bool BeginArray(const char* name, std::size_t& size) override;
  void EndArray() override;
  bool BeginObject(const char* name) override;
  void EndObject() override;

  // The number that reads back as exactly this float, in its shortest text form.
  static Json FloatNumber(float value);

 protected:
  // Adds a member to the current object, or an element when `name` is null.
  Json& Put(const char* name, Json value);

 private:
  std::vector<Json*> m_stack;
};

class JsonFieldReader : public FieldVisitor {
 public:
  // `source` must stay alive while the visitor is in use.
  explicit JsonFieldReader(const Json& source);

  // Set once a member had the wrong JSON type (or the source is not an object).
  bool Damaged() const { return m_damaged; }

  bool IsLoading() const override { return true; }
  void Bool(const char* name, bool& value) override;
  void Int(const char* name, std::int32_t& value) override;
  void Int64(const char* name, std::int64_t& value) override;
  void Float(const char* name, float& value) override;
  void Double(const char* name, double& value) override;
  void String(const char* name, std::string& value) override;
  void Vector2(const char* name, Vec2& value) override;
  void Vector3(const char* name, Vec3& value) override;
  void Colour(const char* name, Color& value) override;
  void Reference(const char* name, ReferenceField& field) override;
  void Template(const char* name, const NodeTemplate*& value) override;
  void SpriteRef(const char* name, const Sprite*& value) override;
  bool BeginArray(const char* name, std::size_t& size) override;
  void EndArray() override;
  bool BeginObject(const char* name) override;
  void EndObject() override;

 protected:
  // The member `name` of the current object, or the next element of the current array when
  // `name` is null; null when there is none.
  const Json* Take(const char* name);
  // Called for a member of the wrong type; marks the read as damaged.
  virtual void WrongType(const char* name);

 private:
  template <class T>
  void Integer(const char* name, T& value);

  struct Frame {
    const Json* node;
    std::size_t next = 0;  // next element, when `node` is an array
  };
  std::vector<Frame> m_stack;
  bool m_damaged = false;
};

}  // namespace Platform
