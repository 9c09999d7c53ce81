#pragma once
// Records as compact JSON text: one object whose members are the reflected fields in their
// declared order, each named exactly as the field.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/reflect.h"

namespace Platform {

// Any reflectable record seen through its field list, for code that handles every record
// type the same way. It refers to the record; it does not copy it.
class RecordRef {
 public:
  template <Reflectable T>
  RecordRef(T& record)  // NOLINT(google-explicit-constructor): a view, converts like a span
      : m_record(&record),
        m_reflect([](void* r, FieldVisitor& v) { static_cast<T*>(r)->Reflect(v); }) {}

  void Reflect(FieldVisitor& visitor) const { m_reflect(m_record, visitor); }

 private:
  void* m_record;
  void (*m_reflect)(void*, FieldVisitor&);
};

std::string ToJsonText(RecordRef record);

// Whether no array or object of the JSON text lies deeper than `limit`, without parsing it:
// the parser's tree of a deep text takes memory out of all proportion, and walking it takes
// stack. Brackets in strings and in comments do not count.
bool JsonNestedWithin(std::string_view text, int limit);

// Records are small and shallow. A text far longer or deeper than any record is damage, and
// is refused before it is parsed: parsing it could take gigabytes.
inline constexpr std::size_t kMaxRecordTextBytes = 16u << 20;
inline constexpr int kMaxRecordDepth = 64;

// Assigns the members that the text holds and the record declares; other members of the
// text are ignored and fields the text lacks keep their values. False when the text is not
// a JSON object or a member has the wrong JSON type (that field keeps its value too), and
// when the text is longer than kMaxRecordTextBytes, nested deeper than kMaxRecordDepth or
// holds a NUL byte.
bool FromJsonText(std::string_view text, RecordRef record);

}  // namespace Platform
