// Saved files in the browser build, which has no threads: a write is done at once (in memory,
// atomic as on the desktop), and the page stores the data folder in IndexedDB in the
// background after every replaced file. So nothing is ever pending here and nothing waits.
#include <utility>

#include "platform/files.h"
#include "platform/save_writer.h"

namespace Platform {

struct SaveWriter::State {
  bool failed = false;
};

SaveWriter::SaveWriter() : m_state(std::make_shared<State>()) {}
SaveWriter::~SaveWriter() = default;

void SaveWriter::Write(const std::string& path, std::string content) {
  if (!Files::WriteText(path, content)) m_state->failed = true;
}

void SaveWriter::Delete(const std::string& path) {
  if (!Files::Delete(path)) m_state->failed = true;
}

std::optional<SaveWriter::Outcome> SaveWriter::Pending(const std::string&) const {
  return std::nullopt;
}

bool SaveWriter::Flush() { return !std::exchange(m_state->failed, false); }

std::optional<SaveWriter::Outcome> SaveWriter::PendingInAny(const std::string&) {
  return std::nullopt;
}

void SaveWriter::WaitForAny(const std::string&) {}

}  // namespace Platform
