#include "core/data_serializer.h"

#include "platform/files.h"
#include "platform/log.h"

namespace Halvane::Serialization {

namespace Files = Platform::Files;

bool JsonDataSerializer::Exists(const std::string& path) { return Files::FileExists(path); }

void JsonDataSerializer::Delete(const std::string& path) { Files::Delete(path); }

bool JsonDataSerializer::SaveRecord(Platform::RecordRef record, const std::string& path) {
  return Files::WriteText(path, Platform::ToJsonText(record));
}

bool JsonDataSerializer::LoadRecord(Platform::RecordRef record, const std::string& path) {
  // Records are loaded at start-up: what a save cut short by a crash left is litter now.
  Files::RemoveLeftoverTemps(path);
  if (!Exists(path)) return false;
  const auto text = Files::ReadText(path);
  if (text && Platform::FromJsonText(*text, record)) return true;

  const std::string aside = DamagedPath(path);
  if (Files::Move(path, aside)) {
    Platform::Log::Error("unreadable data file " + path + " kept as " + aside);
  } else {
    Platform::Log::Error("unreadable data file " + path + " could not be kept aside");
  }
  return false;
}

}  // namespace Halvane::Serialization
