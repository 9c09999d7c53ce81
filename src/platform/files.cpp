/*
 * Reads, writes, moves and deletes files by path, in step with the save writer. Reads first ask
 * SaveWriter for pending content and go to disk only when there is none, while operations that
 * change files first wait for its work on the path. The three public write functions all end in
 * WriteAtomically, which fills a temporary file and renames it over the target. Two test hooks,
 * shared between threads under one mutex, can make steps of a write or the opening of a file fail.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/save_writer.h"

namespace Platform::Files {

namespace fs = std::filesystem;

namespace {

// Empty means no folder has been chosen yet; PersistentDataPath then fills it from the default.
std::string g_persistentDataPath;
// Writes also run on the save writer's thread: the hook is only touched under its lock.
std::mutex g_writeFaultHookMutex;
std::function<bool(WriteStep)> g_writeFaultHook;
// Guarded by the same mutex as the write hook.
std::function<int(const std::string&)> g_readFaultHook;

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Whether the write may go ahead with this step; sets errno when the test seam refuses it.
bool StepAllowed(WriteStep step) {
  std::function<bool(WriteStep)> hook;
  {
    // The hook is copied under the lock and called after it is released, so a hook may itself call
    // SetWriteFaultHook without deadlocking on this non-recursive mutex.
    std::lock_guard lock(g_writeFaultHookMutex);
    hook = g_writeFaultHook;
  }
  if (!hook || hook(step)) return true;
  errno = EIO;
  return false;
}

// write may take fewer bytes than asked, so the loop carries on from where it stopped: of 10 bytes
// with 4 taken, the next call offers 6 from data + 4. A call interrupted by a signal is repeated.
// On false, errno is the one write set and part of the data may already be in the file.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A bare name such as "save.json" has an empty parent, which could not be opened as a folder, so
// it becomes ".".
std::string FolderOf(const std::string& path) {
  const std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? std::string(".") : parent;
}

// Makes the rename itself durable. Best effort: the new content is already in place.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The mark and the length below define the temporary names for both WriteAtomically and
// RemoveLeftoverTemps; "save.json" becomes "save.json.tmp-" plus 8 characters of an id.
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempIdLength = 8;

using Parts = std::span<const std::span<const std::uint8_t>>;

// The parts one after another.
bool WriteAtomically(const std::string& path, Parts parts,
                     Durability durability = Durability::Synced) {
  const std::string folder = FolderOf(path);
  std::string temp;
  int fd = -1;
  // Shared exit for every failed step. errno is saved first because close and unlink may overwrite
  // it. An fd of -1 or an empty temp means there is nothing to close or remove.
  const auto fail = [&](const char* what) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    Log::Error("could not write " + path + " (" + what + "): " + ErrorText(error));
    return false;
  };

  if (!StepAllowed(WriteStep::CreateTemp)) return fail("create temporary file");
  // A fresh name each time, so that a temporary file left by a crash is never reused.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    // The temporary file sits beside the target because rename cannot cross file systems.
    temp = path + std::string(kTempMark) + NewUniqueId().substr(0, kTempIdLength);
    // O_EXCL refuses a name that exists already, and only that case (EEXIST) is tried again with a
    // new id, up to eight times in all.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temp.clear();  // nothing of ours to remove
    return fail("create temporary file");
  }

  // A refused step leaves a half-written file behind for fail to clean up: with a first part of
  // 100 bytes, 50 are written. errno is kept aside because WriteAll may change it.
  if (!StepAllowed(WriteStep::WriteData)) {
    const int error = errno;
    if (!parts.empty()) WriteAll(fd, parts[0].data(), parts[0].size() / 2);
    errno = error;
    return fail("write");
  }
  for (const auto part : parts)
    if (!WriteAll(fd, part.data(), part.size())) return fail("write");
  const bool synced = durability == Durability::Synced;
  // The data must reach the disk before the rename, or a power cut could leave the target's name
  // on incomplete content. The hook is asked even for unsynced writes, which skip only the fsync.
  if (!StepAllowed(WriteStep::Sync) || (synced && ::fsync(fd) != 0)) return fail("sync");
  // fd is cleared before closing so that fail does not close the same descriptor number again,
  // which another thread may have been given by then.
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0) return fail("close");
  if (!StepAllowed(WriteStep::Replace) || std::rename(temp.c_str(), path.c_str()) != 0) {
    return fail("replace");
  }
  if (synced) SyncFolder(folder);
  return true;
}

// Reports a hook's error just as open would, with -1 and errno, so ReadWhole sorts it like a real
// one: ENOENT becomes Missing, EACCES becomes Unreadable.
int OpenForReading(const std::string& path) {
  std::function<int(const std::string&)> hook;
  {
    std::lock_guard lock(g_writeFaultHookMutex);
    hook = g_readFaultHook;
  }
  if (hook) {
    if (const int error = hook(path); error != 0) {
      errno = error;
      return -1;
    }
  }
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

template <class Container>
ReadOutcome ReadWhole(const std::string& path, Container& content) {
  const int fd = OpenForReading(path);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is a file, so nothing can exist at the path. Missing
    // is an ordinary answer and is not logged.
    if (errno == ENOENT || errno == ENOTDIR) return ReadOutcome::Missing;
    Log::Error("could not open " + path + ": " + ErrorText(errno));
    return ReadOutcome::Unreadable;
  }
  struct stat info {};
  // Opening a folder read-only succeeds, so the file type has to be checked separately.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    Log::Error("could not read " + path + ": not a regular file");
    return ReadOutcome::Unreadable;
  }
  // Cleared only once the file is open and known to be regular, so earlier failures leave the
  // caller's content alone. An error during reading leaves the part read so far.
  content.clear();
  char buffer[16384];
  for (;;) {
    // Reads until read returns 0 rather than relying on a size taken beforehand. A 40000-byte file
    // typically arrives as 16384, 16384 and 7232 bytes.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Log::Error("could not read " + path + ": " + ErrorText(errno));
      ::close(fd);
      return ReadOutcome::Unreadable;
    }
    if (got == 0) break;
    content.insert(content.end(), buffer, buffer + got);
  }
  ::close(fd);
  return ReadOutcome::Read;
}

// Missing and Unreadable both become an empty optional, and partly read content is dropped.
template <class Container>
std::optional<Container> ReadWhole(const std::string& path) {
  Container content;
  if (ReadWhole(path, content) != ReadOutcome::Read) return std::nullopt;
  return content;
}

}  // namespace

// A relative XDG_DATA_HOME is ignored and HOME is used instead: HOME=/home/u leads to the
// application's folder below /home/u/.local/share.
std::string DefaultPersistentDataPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (dataHome != nullptr && dataHome[0] == '/') {
    base = dataHome;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = Join(Join(home, ".local"), "share");
  }
  return base.empty() ? std::string() : Join(base, "quillfern-supermarket");
}

std::string MakeUsableFolder(const std::string& folder) {
  if (folder.empty()) return "no folder is named";
  std::error_code ec;
  const auto status = fs::status(folder, ec);
  // Checked before creating anything, so that a file in the way gets its own message instead of a
  // general system error.
  if (fs::exists(status) && !fs::is_directory(status)) return "a file is in its way";
  fs::create_directories(folder, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(folder, ec)) return "it could not be made";
  // Making files in a folder takes both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return ErrorText(errno);
  return {};
}

const std::string& PersistentDataPath() {
  // When no default can be found the path stays empty, and the next call tries again.
  if (g_persistentDataPath.empty()) SetPersistentDataPath(DefaultPersistentDataPath());
  return g_persistentDataPath;
}

void SetPersistentDataPath(const std::string& folder) {
  // The path is stored before the folder is made and stays set even if that fails.
  g_persistentDataPath = folder;
  if (!CreateDirectory(folder)) {
    Log::Error("could not create the persistent data folder " + folder);
  }
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // An absolute name replaces the folder: joining "/a" and "/b" gives "/b".
  return (fs::path(folder) / name).string();
}

bool FileExists(const std::string& path) {
  if (const auto pending = SaveWriter::PendingInAny(path)) return pending->exists;
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool CreateDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a folder that existed already, so the answer comes from
  // looking at the result.
  return DirectoryExists(path);
}

std::optional<std::string> ReadText(const std::string& path) {
  if (const auto pending = SaveWriter::PendingInAny(path)) {
    return pending->exists ? std::optional(pending->content) : std::nullopt;
  }
  return ReadWhole<std::string>(path);
}

ReadOutcome ReadTextFile(const std::string& path, std::string& text) {
  if (const auto pending = SaveWriter::PendingInAny(path)) {
    if (!pending->exists) return ReadOutcome::Missing;
    text = pending->content;
    return ReadOutcome::Read;
  }
  return ReadWhole(path, text);
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path) {
  if (const auto pending = SaveWriter::PendingInAny(path)) {
    if (!pending->exists) return std::nullopt;
    return std::vector<std::uint8_t>(pending->content.begin(), pending->content.end());
  }
  return ReadWhole<std::vector<std::uint8_t>>(path);
}

bool WriteText(const std::string& path, std::string_view text) {
  // Without this wait, older content still queued for the path could land after this write and
  // replace it.
  SaveWriter::WaitForAny(path);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  return WriteAtomically(path, Parts(&bytes, 1));
}

bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                Durability durability) {
  SaveWriter::WaitForAny(path);
  return WriteAtomically(path, Parts(&bytes, 1), durability);
}

bool WriteParts(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts,
                Durability durability) {
  SaveWriter::WaitForAny(path);
  return WriteAtomically(path, Parts(parts.begin(), parts.size()), durability);
}

void RemoveLeftoverTemps(const std::string& path) {
  SaveWriter::WaitForAny(path);  // its temporary file is not litter
  const std::string prefix = fs::path(path).filename().string() + std::string(kTempMark);
  std::error_code ec;
  for (auto it = fs::directory_iterator(FolderOf(path), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The exact length keeps other files out: for "save.json" the prefix has 14 characters, so a
    // match has 22, and "save.json.tmp-old" with 17 stays. A folder that cannot be listed sets ec
    // and ends the loop.
    if (name.size() == prefix.size() + kTempIdLength && name.starts_with(prefix)) {
      ::unlink(it->path().c_str());
    }
  }
}

bool Delete(const std::string& path) {
  SaveWriter::WaitForAny(path);
  // Folders are refused here, without a log entry.
  if (DirectoryExists(path)) return false;
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  Log::Error("could not delete " + path + ": " + ErrorText(errno));
  return false;
}

bool Move(const std::string& from, const std::string& to) {
  SaveWriter::WaitForAny(from);
  // Both ends wait: the source so that its newest content is what moves, the target so that a
  // queued write does not land on the moved file.
  SaveWriter::WaitForAny(to);
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  Log::Error("could not move " + from + " to " + to + ": " + ErrorText(errno));
  return false;
}

MoveOutcome MoveIfFree(const std::string& from, const std::string& to) {
  SaveWriter::WaitForAny(from);
  SaveWriter::WaitForAny(to);
  // Turns true when renameat2 has given a final failure; errno then still holds its reason for the
  // log below.
  bool checked = false;
#ifdef RENAME_NOREPLACE
  // One step, so that nothing that appears at `to` meanwhile is replaced.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return MoveOutcome::Moved;
  if (errno == EEXIST) return MoveOutcome::Taken;
  checked = errno != EINVAL;  // EINVAL: the file system cannot; look, then rename
#endif
  if (!checked) {
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as taken.
    if (::lstat(to.c_str(), &info) == 0) return MoveOutcome::Taken;
    if (std::rename(from.c_str(), to.c_str()) == 0) return MoveOutcome::Moved;
  }
  Log::Error("could not move " + from + " to " + to + ": " + ErrorText(errno));
  return MoveOutcome::Failed;
}

void SetReadFaultHook(std::function<int(const std::string& path)> hook) {
  std::lock_guard lock(g_writeFaultHookMutex);
  g_readFaultHook = std::move(hook);
}

// An empty function removes the hook. A write step that has already copied the old hook may still
// call it after this returns, so whatever it captures must live long enough.
void SetWriteFaultHook(std::function<bool(WriteStep)> hook) {
  std::lock_guard lock(g_writeFaultHookMutex);
  g_writeFaultHook = std::move(hook);
}

}  // namespace Platform::Files
