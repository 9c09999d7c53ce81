/*
 * Keeps a list of borrowed persisters and one owned serializer, and runs each operation over the
 * list in order.
 */
#include "core/persister_set.h"

#include <utility>

namespace Halvane::Serialization {

PersisterSet::PersisterSet() : PersisterSet(std::make_unique<JsonDataSerializer>()) {}

PersisterSet::PersisterSet(std::unique_ptr<IDataSerializer> serializer)
    : m_serializer(std::move(serializer)) {}

PersisterSet::~PersisterSet() = default;

void PersisterSet::InitPersisters(std::vector<IPersister*> persisters) {
  m_persisters = std::move(persisters);
  // Nulls go first because the loops here and in SaveAll dereference every entry.
  std::erase(m_persisters, nullptr);
  for (IPersister* persister : m_persisters) persister->Init(*m_serializer);
  // A separate pass, so that a persister looking up another one finds its Init already done.
  for (IPersister* persister : m_persisters) persister->StartPersister(*this);
}

void PersisterSet::SaveAll() {
  for (IPersister* persister : m_persisters) persister->Save(*m_serializer);
}

void PersisterSet::ResetPersisters() {
  for (IPersister* persister : m_persisters) persister->Reset(*m_serializer);
}

}  // namespace Halvane::Serialization
