/*
 * Supplies a record whose fields mostly start at values other than zero or empty, so a field lost
 * between saving and loading is likely to show. Reflect hands the fields to a visitor by name, and
 * the same list serves reading and writing.
 */
#pragma once
// A record with one field of every kind that reflection knows, for the saved-record fuzz
// target and the tests of damaged saved files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"
#include "platform/reflect.h"

namespace Fuzz {

enum class Shade : std::int32_t { Light, Dark };

struct Nested {
  std::int32_t m_number = 3;
  std::vector<std::string> m_words{"a"};
  void Reflect(Platform::FieldVisitor& f) {
    f("m_number", m_number);
    f("m_words", m_words);
  }
};

// One field of every kind a record can hold.
struct EveryKindRecord {
  bool m_bool = true;
  std::int32_t m_int = -7;
  // 2^40 does not fit in 32 bits, so a visitor that narrows the number changes it.
  std::int64_t m_int64 = 1ll << 40;
  float m_float = 0.5f;
  double m_double = 2.25;
  std::string m_string = "text";
  Platform::Vec2 m_vec2{1.f, 2.f};
  Platform::Vec3 m_vec3{1.f, 2.f, 3.f};
  Platform::Color m_colour{0.1f, 0.2f, 0.3f, 1.f};
  Shade m_shade = Shade::Dark;
  // The node, template and sprite pointers start null, so the default record exercises the null
  // case of references.
  Platform::Node* m_node = nullptr;
  const Platform::NodeTemplate* m_template = nullptr;
  const Platform::Sprite* m_sprite = nullptr;
  std::vector<bool> m_flags{true, false};
  std::vector<std::int32_t> m_numbers{1, 2};
  // Has an empty inner list, which must stay apart from a missing one.
  std::vector<std::vector<float>> m_grid{{1.f}, {}};
  std::vector<Nested> m_nestedList{Nested{}};
  Nested m_nested;
  std::shared_ptr<Nested> m_shared = std::make_shared<Nested>();
  // A field without a line here is not visited, and so is neither saved nor read.
  void Reflect(Platform::FieldVisitor& f) {
    f("m_bool", m_bool);
    f("m_int", m_int);
    f("m_int64", m_int64);
    f("m_float", m_float);
    f("m_double", m_double);
    f("m_string", m_string);
    f("m_vec2", m_vec2);
    f("m_vec3", m_vec3);
    f("m_colour", m_colour);
    f("m_shade", m_shade);
    f("m_node", m_node);
    f("m_template", m_template);
    f("m_sprite", m_sprite);
    f("m_flags", m_flags);
    f("m_numbers", m_numbers);
    f("m_grid", m_grid);
    f("m_nestedList", m_nestedList);
    f("m_nested", m_nested);
    f("m_shared", m_shared);
  }
};

}  // namespace Fuzz
