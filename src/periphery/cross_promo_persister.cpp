/*
 * Holds two documents, the accepted one and the one being downloaded, and derives the local image
 * paths from their addresses. A download passes through ParseDownloaded, TrimDownloaded and
 * AcceptDownloaded, and just the last of these touches the file. Init must have supplied the
 * serializer before a document can be accepted.
 */
#include "periphery/cross_promo_persister.h"

#include "periphery/plain_names.h"
#include "platform/files.h"
#include "platform/json_fields.h"
#include "platform/random.h"

namespace CrossPromo {

std::string ImageFileName(const std::string& img) {
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text is the name.
  // "icons/a.png?raw=1" becomes "a.png".
  std::string name = img.substr(img.rfind('/') + 1);
  const std::string raw = "?raw=1";
  for (std::size_t at = name.find(raw); at != std::string::npos; at = name.find(raw))
    name.erase(at, raw.size());
  return name.size() <= kMaxImageNameBytes && Halvane::Periphery::IsPlainFileName(name)
             ? name
             : std::string();
}

std::string ImageFolder() {
  return Platform::Files::Join(Platform::Files::PersistentDataPath(), kImageFolderName);
}

std::string ImagePath(const IconData& icon) {
  const std::string name = ImageFileName(icon.img);
  return name.empty() ? std::string() : Platform::Files::Join(ImageFolder(), name);
}

std::string CrossPromoPersister::GetPath() const {
  return Platform::Files::Join(Platform::Files::PersistentDataPath(), filename);
}

void CrossPromoPersister::Init(Halvane::Serialization::IDataSerializer& serializer) {
  m_dataSerializer = &serializer;
  m_storedData = Halvane::Serialization::LoadOrCreate<CrossPromoPersisterData>(
      serializer, GetPath(), "cross promo : cross promo doesnt exist, create new");
  m_downloadedData = {};
}

bool CrossPromoPersister::IsIntervalValid(std::int64_t interval) {
  const std::int64_t now = m_clock ? m_clock() : Platform::UnixTimeSeconds();
  // With an interval of 60 and a last attempt at 1000, a call at 1059 is refused and leaves the
  // time alone; one at 1060 passes and becomes the last attempt.
  if (now - m_lastTimeLoad < interval) return false;
  m_lastTimeLoad = now;
  return true;
}

bool CrossPromoPersister::ParseDownloaded(const std::string& text) {
  // Parsed into a local first, so a failure leaves the earlier downloaded document untouched.
  CrossPromoPersisterData parsed;
  if (!Platform::FromJsonText(text, parsed)) return false;
  m_downloadedData = std::move(parsed);
  return true;
}

void CrossPromoPersister::TrimDownloaded(std::size_t banners, std::size_t popups) {
  // Guarded because resize would pad a shorter list with empty entries.
  if (m_downloadedData.banners.size() > banners) m_downloadedData.banners.resize(banners);
  if (m_downloadedData.popups.size() > popups) m_downloadedData.popups.resize(popups);
}

bool CrossPromoPersister::AcceptDownloaded() {
  if (!m_dataSerializer || !m_dataSerializer->Save(m_downloadedData, GetPath())) return false;
  auto stored = m_dataSerializer->Load<CrossPromoPersisterData>(GetPath());
  // If reading back fails, the document in memory is used, as it has already been saved.
  m_storedData = stored ? std::move(*stored) : m_downloadedData;
  return true;
}

}  // namespace CrossPromo
