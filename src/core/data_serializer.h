#pragma once
// Turning records into the files of the persistent data folder and back.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/json_fields.h"
#include "platform/reflect.h"

namespace Platform {
class SaveWriter;
}

namespace Halvane::Serialization {

class IDataSerializer {
 public:
  virtual ~IDataSerializer() = default;

  // Hands `data` over as the complete new content of the file at `path`; false when that
  // failed (the old file is then left as it was). A serializer may write in the background:
  // its own Exists and Load see what it was given at once, the disk after Flush.
  template <Platform::Reflectable T>
  bool Save(T& data, const std::string& path) {
    return SaveRecord(data, path);
  }

  // A new T read from the file at `path`, starting from T's defaults. Empty when there is no
  // usable record there.
  template <Platform::Reflectable T>
  std::optional<T> Load(const std::string& path) {
    std::optional<T> record{std::in_place};
    if (!LoadRecord(*record, path)) record.reset();
    return record;
  }

  virtual bool Exists(const std::string& path) = 0;
  // Deletes the file at `path` if there is one.
  virtual void Delete(const std::string& path) = 0;
  // Waits until what was saved and deleted so far is on disk; false when some of it failed.
  virtual bool Flush() { return true; }

  // The type-independent work behind Save and Load.
  virtual bool SaveRecord(Platform::RecordRef record, const std::string& path) = 0;
  virtual bool LoadRecord(Platform::RecordRef record, const std::string& path) = 0;
};

// Compact JSON text, UTF-8 without a byte-order mark. A file whose bytes were read but hold
// no record (empty, cut short, not JSON, a member of the wrong type) is renamed to
// "<file>.damaged" (or "<file>.damaged-2" and so on, never over an earlier copy) so that
// nothing written later destroys it, and is then treated as missing. A file that is there
// and cannot be read (no permission, a folder in its place, no file handles, an input error),
// or a damaged one that cannot be moved aside, is left alone: this serializer then refuses
// to write or delete it for the rest of its life, and the game goes on with the defaults in
// memory. Loading also removes what saves of the file cut short by a crash left beside it.
//
// Saves and deletions go to a save writer of its own, so the frame never waits for the disk;
// Save returns once the record is queued, a write that fails later is logged by the writer.
// Destroying the serializer finishes the queued work.
class JsonDataSerializer : public IDataSerializer {
 public:
  JsonDataSerializer();
  ~JsonDataSerializer() override;
  JsonDataSerializer(const JsonDataSerializer&) = delete;
  JsonDataSerializer& operator=(const JsonDataSerializer&) = delete;

  bool Exists(const std::string& path) override;
  void Delete(const std::string& path) override;
  bool Flush() override;
  bool SaveRecord(Platform::RecordRef record, const std::string& path) override;
  bool LoadRecord(Platform::RecordRef record, const std::string& path) override;

  // The name of the `copy`-th damaged copy of `path`, from 1.
  static std::string DamagedPath(const std::string& path, int copy = 1);
  // Damaged copies kept of one file; past these the file is left alone.
  static constexpr int kMaxDamagedCopies = 5;
  // Whether `path` is left alone for this serializer's life.
  bool IsLeftAlone(const std::string& path) const;

 private:
  void LeaveAlone(const std::string& path, const std::string& why);
  // Moves a damaged file aside under the first free name; false when it stays where it is.
  bool MoveAside(const std::string& path);

  std::unique_ptr<Platform::SaveWriter> m_writer;
  std::set<std::string> m_leftAlone;
};

}  // namespace Halvane::Serialization
