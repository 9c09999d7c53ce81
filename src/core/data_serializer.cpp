#include "core/data_serializer.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/save_writer.h"

namespace Halvane::Serialization {

namespace Files = Platform::Files;

JsonDataSerializer::JsonDataSerializer() : m_writer(std::make_unique<Platform::SaveWriter>()) {}

JsonDataSerializer::~JsonDataSerializer() = default;

// Files sees what the writer has queued.
bool JsonDataSerializer::Exists(const std::string& path) { return Files::FileExists(path); }

void JsonDataSerializer::Delete(const std::string& path) { m_writer->Delete(path); }

bool JsonDataSerializer::Flush() { return m_writer->Flush(); }

bool JsonDataSerializer::SaveRecord(Platform::RecordRef record, const std::string& path) {
  m_writer->Write(path, Platform::ToJsonText(record));
  return true;
}

bool JsonDataSerializer::LoadRecord(Platform::RecordRef record, const std::string& path) {
  // What was saved and is not on disk yet is what the file is about to hold. It was written
  // from a record, so it reads back.
  if (const auto pending = m_writer->Pending(path)) {
    return pending->exists && Platform::FromJsonText(pending->content, record);
  }
  // No write of the file is under way (the check above spares the wait for one): what a save
  // cut short by a crash left is litter.
  Files::RemoveLeftoverTemps(path);
  if (!Files::FileExists(path)) return false;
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
