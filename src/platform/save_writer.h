#pragma once
// Saved files written in the background: the caller hands over the new content and goes on,
// and one thread of the writer's own does the slow part (write, sync, rename, sync of the
// folder) with Files::WriteText, so the file on disk is always the old or the new content.
//
// Work is kept per path: a write queued while an older one of the same path has not begun
// replaces it, so a burst of saves costs one write. The functions of Platform::Files know the
// writers that are alive: reads answer with what a file is going to be, and their own writes,
// deletions and moves of a file wait until the background work on it is done.
#include <memory>
#include <optional>
#include <string>

namespace Platform {

class SaveWriter {
 public:
  SaveWriter();
  // Finishes all queued work, then stops the thread.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues `content` as the complete new content of the file at `path`; returns at once.
  void Write(const std::string& path, std::string content);
  // Queues the deletion of the file at `path`, in order with the writes of that path.
  void Delete(const std::string& path);

  // What the file at `path` will be once the work queued for it is done, while there is any:
  // its content, or empty when that work deletes it.
  struct Outcome {
    bool exists = false;
    std::string content;
  };
  std::optional<Outcome> Pending(const std::string& path) const;

  // Waits until every piece of work queued so far is done. False when a write or deletion
  // failed since the last Flush (the failure itself was logged when it happened).
  bool Flush();

  // For Platform::Files: Pending of every writer alive, the newest first; and a wait until no
  // writer has work on `path` (at once on a writer's own thread, which never waits).
  static std::optional<Outcome> PendingInAny(const std::string& path);
  static void WaitForAny(const std::string& path);

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace Platform
