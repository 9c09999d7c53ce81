#include "core/data_serializer.h"

#include "platform/files.h"
#include "platform/log.h"
#include "platform/save_writer.h"

namespace Halvane::Serialization {

namespace Files = Platform::Files;

JsonDataSerializer::JsonDataSerializer() : m_writer(std::make_unique<Platform::SaveWriter>()) {}

JsonDataSerializer::~JsonDataSerializer() = default;

std::string JsonDataSerializer::DamagedPath(const std::string& path, int copy) {
  return path + ".damaged" + (copy > 1 ? "-" + std::to_string(copy) : std::string());
}

bool JsonDataSerializer::IsLeftAlone(const std::string& path) const {
  return m_leftAlone.count(path) != 0;
}

void JsonDataSerializer::LeaveAlone(const std::string& path, const std::string& why) {
  m_leftAlone.insert(path);
  Platform::Log::Error("data file " + path + " " + why +
                       "; it is left as it is and the game goes on without it");
}

// Files sees what the writer has queued.
bool JsonDataSerializer::Exists(const std::string& path) { return Files::FileExists(path); }

void JsonDataSerializer::Delete(const std::string& path) {
  if (IsLeftAlone(path)) return;
  m_writer->Delete(path);
}

bool JsonDataSerializer::Flush() { return m_writer->Flush(); }

bool JsonDataSerializer::SaveRecord(Platform::RecordRef record, const std::string& path) {
  if (IsLeftAlone(path)) return false;
  m_writer->Write(path, Platform::ToJsonText(record));
  return true;
}

bool JsonDataSerializer::MoveAside(const std::string& path) {
  for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
    const std::string aside = DamagedPath(path, copy);
    switch (Files::MoveIfFree(path, aside)) {
      case Files::MoveOutcome::Moved:
        Platform::Log::Error("unreadable data file " + path + " kept as " + aside);
        return true;
      case Files::MoveOutcome::Taken:
        continue;
      case Files::MoveOutcome::Failed:
        return false;
    }
  }
  return false;
}

bool JsonDataSerializer::LoadRecord(Platform::RecordRef record, const std::string& path) {
  // What was saved and is not on disk yet is what the file is about to hold. It was written
  // from a record, so it reads back.
  if (const auto pending = m_writer->Pending(path)) {
    return pending->exists && Platform::FromJsonText(pending->content, record);
  }
  if (IsLeftAlone(path)) return false;
  // No write of the file is under way (the check above spares the wait for one): what a save
  // cut short by a crash left is litter.
  Files::RemoveLeftoverTemps(path);
  std::string text;
  switch (Files::ReadTextFile(path, text)) {
    case Files::ReadOutcome::Missing:
      return false;
    case Files::ReadOutcome::Unreadable:
      LeaveAlone(path, "cannot be read");
      return false;
    case Files::ReadOutcome::Read:
      break;
  }
  if (Platform::FromJsonText(text, record)) return true;
  if (!MoveAside(path)) LeaveAlone(path, "holds no readable record and could not be kept aside");
  return false;
}

}  // namespace Halvane::Serialization
