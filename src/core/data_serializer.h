#pragma once
// Turning records into the files of the persistent data folder and back.
#include <optional>
#include <string>

#include "platform/json_fields.h"
#include "platform/reflect.h"

namespace Halvane::Serialization {

class IDataSerializer {
 public:
  virtual ~IDataSerializer() = default;

  // Writes `data` as the complete content of the file at `path`; false when that failed (the
  // old file is then left as it was).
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

  // The type-independent work behind Save and Load.
  virtual bool SaveRecord(Platform::RecordRef record, const std::string& path) = 0;
  virtual bool LoadRecord(Platform::RecordRef record, const std::string& path) = 0;
};

// Compact JSON text, UTF-8 without a byte-order mark. A file that is there but holds no
// readable record (empty, cut short, not JSON, a member of the wrong type) is renamed to
// "<file>.damaged" so that nothing written later destroys it, and is then treated as missing.
// Loading also removes what saves of the file cut short by a crash left beside it.
class JsonDataSerializer : public IDataSerializer {
 public:
  bool Exists(const std::string& path) override;
  void Delete(const std::string& path) override;
  bool SaveRecord(Platform::RecordRef record, const std::string& path) override;
  bool LoadRecord(Platform::RecordRef record, const std::string& path) override;

  static std::string DamagedPath(const std::string& path) { return path + ".damaged"; }
};

}  // namespace Halvane::Serialization
