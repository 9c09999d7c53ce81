#pragma once
// A persister owns one record and one file of the persistent data folder: it loads the
// record at start-up and writes the whole of it back when asked.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/data_serializer.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Halvane::Serialization {

class PersisterSet;

class IPersister {
 public:
  virtual ~IPersister() = default;
  virtual void Save(IDataSerializer& serializer) = 0;
  virtual void Reset(IDataSerializer& serializer) = 0;
  virtual void Init(IDataSerializer& serializer) = 0;
  virtual void StartPersister(PersisterSet& persisters) = 0;
};

// A persister of records of type T; adds nothing but the name of its record type.
template <class T>
class IPersisterOf : public IPersister {
 public:
  using Record = T;
};

// The record at `path`, or, when there is none, a record with T's defaults that is saved at
// once so that the file exists from the first run on. `missingLog`, unless empty, is logged
// when the defaults are made.
template <Platform::Reflectable T>
T LoadOrCreate(IDataSerializer& serializer, const std::string& path,
               std::string_view missingLog = {}) {
  std::optional<T> record = serializer.template Load<T>(path);
  if (!record) {
    // A file left alone (it could not be read) is there: the defaults are for this run only.
    if (!missingLog.empty() && !serializer.Exists(path)) Platform::Log::Info(missingLog);
    record.emplace();
    serializer.Save(*record, path);
  }
  return std::move(*record);
}

// The usual persister: its record lives in memory for the run; Init loads or creates it and
// Save writes all of it over the file. Reset and StartPersister do nothing.
template <Platform::Reflectable T>
class Persister : public IPersisterOf<T> {
 public:
  void Save(IDataSerializer& serializer) override { serializer.Save(m_data, GetPath()); }
  void Reset(IDataSerializer&) override {}
  void Init(IDataSerializer& serializer) override {
    m_data = LoadOrCreate<T>(serializer, GetPath(), m_missingLog);
  }
  void StartPersister(PersisterSet&) override {}

  // The persistent data folder joined with the file name; nothing else.
  std::string GetPath() const {
    return Platform::Files::Join(Platform::Files::PersistentDataPath(), m_fileName);
  }
  const std::string& FileName() const { return m_fileName; }

  T& Data() { return m_data; }
  const T& Data() const { return m_data; }

 protected:
  explicit Persister(std::string fileName, std::string missingLog = {})
      : m_fileName(std::move(fileName)), m_missingLog(std::move(missingLog)) {}

  T m_data{};

 private:
  std::string m_fileName;
  std::string m_missingLog;
};

}  // namespace Halvane::Serialization
