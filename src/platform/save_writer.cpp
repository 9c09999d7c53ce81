#include "platform/save_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace Platform {

namespace {

// The newest work asked for one path. The content is shared so that a read or the thread can
// hold it while the caller queues a newer one.
struct Work {
  bool exists = false;
  std::shared_ptr<const std::string> content;
  bool queued = false;  // waiting in the order; false while only under way
};

// Set on the writers' threads, which do the work and so never wait for it.
thread_local bool t_onWriterThread = false;

}  // namespace

struct SaveWriter::State {
  mutable std::mutex mutex;
  std::condition_variable queued;
  std::condition_variable done;
  std::unordered_map<std::string, Work> work;  // a path stays here until its last work is done
  std::deque<std::string> order;               // paths whose newest work has not begun
  bool stopping = false;
  bool failed = false;
  std::thread thread;

  // The writers alive, in the order they were made. Files asks them without holding this lock
  // while it waits, and the writers' threads never take it.
  inline static std::mutex aliveMutex;
  inline static std::vector<std::shared_ptr<State>> alive;

  static std::vector<std::shared_ptr<State>> Alive() {
    std::lock_guard lock(aliveMutex);
    return alive;
  }

  void Queue(const std::string& path, bool exists, std::shared_ptr<const std::string> content) {
    {
      std::lock_guard lock(mutex);
      Work& entry = work[path];
      entry.exists = exists;
      entry.content = std::move(content);
      if (!entry.queued) {
        entry.queued = true;
        order.push_back(path);
      }
      if (!thread.joinable()) thread = std::thread([this] { Run(); });
    }
    queued.notify_one();
  }

  std::optional<Outcome> PendingOf(const std::string& path) const {
    std::shared_ptr<const std::string> content;
    {
      std::lock_guard lock(mutex);
      const auto it = work.find(path);
      if (it == work.end()) return std::nullopt;
      if (!it->second.exists) return Outcome{};
      content = it->second.content;
    }
    return Outcome{true, *content};  // copied outside the lock
  }

  void WaitFor(const std::string& path) {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return !work.contains(path); });
  }

  // The thread: one piece of work at a time, the lock released while the disk is busy.
  void Run() {
    t_onWriterThread = true;
    std::unique_lock lock(mutex);
    for (;;) {
      queued.wait(lock, [this] { return stopping || !order.empty(); });
      if (order.empty()) return;  // stopping, and nothing is left to do
      const std::string path = std::move(order.front());
      order.pop_front();
      Work& entry = work.at(path);
      entry.queued = false;
      const bool exists = entry.exists;
      const std::shared_ptr<const std::string> content = entry.content;
      lock.unlock();
      const bool fine = exists ? Files::WriteText(path, *content) : Files::Delete(path);
      lock.lock();
      if (!fine) failed = true;
      // A newer write queued meanwhile keeps the path busy until it is done too.
      if (const auto it = work.find(path); !it->second.queued) work.erase(it);
      done.notify_all();
    }
  }
};

SaveWriter::SaveWriter() : m_state(std::make_shared<State>()) {
  std::lock_guard lock(State::aliveMutex);
  State::alive.push_back(m_state);
}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->stopping = true;
  }
  m_state->queued.notify_one();
  if (m_state->thread.joinable()) m_state->thread.join();
  std::lock_guard lock(State::aliveMutex);
  std::erase(State::alive, m_state);
}

void SaveWriter::Write(const std::string& path, std::string content) {
  m_state->Queue(path, true, std::make_shared<const std::string>(std::move(content)));
}

void SaveWriter::Delete(const std::string& path) { m_state->Queue(path, false, nullptr); }

std::optional<SaveWriter::Outcome> SaveWriter::Pending(const std::string& path) const {
  return m_state->PendingOf(path);
}

bool SaveWriter::Flush() {
  std::unique_lock lock(m_state->mutex);
  m_state->done.wait(lock, [this] { return m_state->work.empty(); });
  return !std::exchange(m_state->failed, false);
}

std::optional<SaveWriter::Outcome> SaveWriter::PendingInAny(const std::string& path) {
  const auto writers = State::Alive();
  for (auto it = writers.rbegin(); it != writers.rend(); ++it) {
    if (auto pending = (*it)->PendingOf(path)) return pending;
  }
  return std::nullopt;
}

void SaveWriter::WaitForAny(const std::string& path) {
  if (t_onWriterThread) return;
  for (const auto& writer : State::Alive()) writer->WaitFor(path);
}

}  // namespace Platform
