#pragma once
// Files of the persistent data folder. Nothing here throws: failures come back as false or
// as an empty optional, and the reason is logged.
//
// Files that a save writer (platform/save_writer.h) has work on are seen as that work leaves
// them: reads and FileExists answer with the newest content handed over (or no file after a
// queued deletion), and writes, deletions and moves here wait until that work is done.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Files {

// The folder where the application keeps what it remembers between runs. Unless set, it is
// the per-user folder below $XDG_DATA_HOME (or ~/.local/share). Either way it is created when
// missing.
const std::string& PersistentDataPath();
void SetPersistentDataPath(const std::string& folder);
// Empty when neither an absolute $XDG_DATA_HOME nor $HOME is set: there is no per-user folder
// then, and the current folder is no place for one.
std::string DefaultPersistentDataPath();
// Makes the folder and its parents when missing; empty when it is then a folder this process
// can write into, else why not ("a file is in its way", "permission denied", ...).
std::string MakeUsableFolder(const std::string& folder);

// `folder` and `name` joined by the path separator; just `name` when `folder` is empty.
std::string Join(const std::string& folder, const std::string& name);

bool FileExists(const std::string& path);  // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateDirectory(const std::string& path);

std::optional<std::string> ReadText(const std::string& path);
// ReadText that tells a missing file from one that is there and could not be read (no
// permission, a folder in its place, no file handles left, an input error): only a missing
// file may be made anew.
enum class ReadOutcome { Read, Missing, Unreadable };
ReadOutcome ReadTextFile(const std::string& path, std::string& text);
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);

// Writes are atomic: the content goes to a temporary file beside the target, is synced to
// disk and then renamed over the target. On failure the old file is left as it was.
// Unsynced writes skip the syncs: readers still see the old or the new whole file, but after
// a power cut the file may be cut short. For content that checks itself and can be made again
// (caches), whose syncs would cost more than the write.
enum class Durability { Synced, Unsynced };
bool WriteText(const std::string& path, std::string_view text);  // UTF-8 as given, no BOM
bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                Durability durability = Durability::Synced);
// The parts one after another, as one file: for content whose parts live apart (a header and
// a large body), which would otherwise be copied together first.
bool WriteParts(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts,
                Durability durability = Durability::Synced);

// Removes the temporary files that atomic writes of `path` left behind when the process died
// during the write. For start-up, when no write of `path` can be under way.
void RemoveLeftoverTemps(const std::string& path);

// Deletes a file; a missing file is not an error. True when no file is left at `path`.
bool Delete(const std::string& path);
// Renames a file, replacing any file at `to`.
bool Move(const std::string& from, const std::string& to);
// Renames a file unless something (a file, a folder, a link) is at `to` already.
enum class MoveOutcome { Moved, Taken, Failed };
MoveOutcome MoveIfFree(const std::string& from, const std::string& to);

// Test seam: when set, the hook is asked before each step of an atomic write and a false
// answer makes that step fail as the system call would. A failing WriteData step stops after
// half of the content has reached the temporary file. Writes of the save writer ask it on
// that writer's thread.
enum class WriteStep { CreateTemp, WriteData, Sync, Replace };
void SetWriteFaultHook(std::function<bool(WriteStep)> hook);
// Test seam: when set, the hook is asked before a file is opened for reading; a nonzero
// answer is the errno that opening then fails with (EACCES, EMFILE, EIO, ...).
void SetReadFaultHook(std::function<int(const std::string& path)> hook);

}  // namespace Platform::Files
