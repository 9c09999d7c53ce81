#pragma once
#include <string>
#include <vector>

#include "platform/json_fields.h"

namespace Platform {
class TypeRegistry;
}

namespace Quillfern::App {

// Every type scene data may name, from each layer's own registration. Safe to call twice.
void RegisterAllTypes(Platform::TypeRegistry& registry);

// One configured field as a content author writes it. Members of an object field are
// "field.member"; the fields of an array's elements are "field[].member".
struct FieldRow {
  std::string path;
  std::string kind;          // "number", "reference to Image", "array of string", …
  std::string defaultValue;  // in the form scene JSON writes it: 0.5, [0, 0], "", null
};

struct TypeFields {
  std::string name;
  std::vector<FieldRow> fields;
  // The other registered types it derives from, which a "path:Type" reference or an override
  // may name to find it.
  std::vector<std::string> countsAs;
};

// The rows of whatever `reflect` visits, read off a freshly made object. The fields of array
// elements are those of a new element, so they show even where the default array is empty.
// Visiting may grow the object's arrays by one element, so hand it an object of its own.
std::vector<FieldRow> DescribeFields(Platform::RecordRef object);

// Every registered type in name order, each with the fields of a new component of it.
std::vector<TypeFields> DescribeTypes(const Platform::TypeRegistry& registry);

// The reference of the configurable types as Markdown: the layout rectangle of every node,
// then each registered type. The same registry gives the same text.
std::string TypeReference(const Platform::TypeRegistry& registry);

}  // namespace Quillfern::App
