#include <string>
#include <string_view>

#include "every_kind_record.h"
#include "fuzz_entries.h"
#include "platform/json_fields.h"

namespace Fuzz {

int SavedRecord(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  EveryKindRecord record;
  if (!Platform::FromJsonText(text, record)) return 0;

  // A record that was read saves to a text that reads back to the same record.
  const std::string saved = Platform::ToJsonText(record);
  EveryKindRecord again;
  Require(Platform::FromJsonText(saved, again), "a saved record reads back");
  Require(Platform::ToJsonText(again) == saved, "a saved record reads back unchanged");
  return 0;
}

}  // namespace Fuzz
