#pragma once
// The persisters of the application and their one serializer: loads every file at start-up,
// saves them all on request, and finds a persister by type. The persisters system is this set
// on the scene node that holds the persisters.
#include <memory>
#include <vector>

#include "core/data_serializer.h"
#include "core/persister.h"

namespace Halvane::Serialization {

class PersisterSet {
 public:
  PersisterSet();  // with a JsonDataSerializer
  explicit PersisterSet(std::unique_ptr<IDataSerializer> serializer);
  virtual ~PersisterSet();
  PersisterSet(const PersisterSet&) = delete;
  PersisterSet& operator=(const PersisterSet&) = delete;

  // Takes the persisters in their order (they stay owned by whoever made them), calls Init on
  // each in that order, then StartPersister on each.
  void InitPersisters(std::vector<IPersister*> persisters);

  // The first persister in order that is a T; null when none is.
  template <class T>
  T* GetPersister() const {
    for (IPersister* persister : m_persisters) {
      if (auto* match = dynamic_cast<T*>(persister)) return match;
    }
    return nullptr;
  }

  void SaveAll();
  void ResetPersisters();

  const std::vector<IPersister*>& Persisters() const { return m_persisters; }
  IDataSerializer& Serializer() { return *m_serializer; }

 protected:
  std::vector<IPersister*> m_persisters;
  std::unique_ptr<IDataSerializer> m_serializer;
};

}  // namespace Halvane::Serialization
