#pragma once
// The cross-promotion document: what the banner and the popup show. The accepted one lives in
// "crosspromo.txt"; a downloaded one replaces it only once all its images are in the folder.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/persister.h"
#include "platform/node_script.h"

namespace CrossPromo {

struct IconData {
  std::string img;  // address of the icon image
  std::string url;  // link opened on tap
  void Reflect(Platform::FieldVisitor& v) {
    v("img", img);
    v("url", url);
  }
  bool operator==(const IconData&) const = default;
};

struct CrossPromoPersisterData {
  std::vector<IconData> banners;
  std::vector<IconData> popups;
  void Reflect(Platform::FieldVisitor& v) {
    v("banners", banners);
    v("popups", popups);
  }
};

// The folder of icon images below the persistent data folder.
inline constexpr const char* kImageFolderName = "crosspromo";

// The file name of an icon's image: the last path component of `img` without "?raw=1".
// Empty when that is not a plain file name (letters, digits, '.', '_', '-'; not "." or ".."),
// since the name comes from downloaded text and must not reach outside the folder, and when
// it is longer than kMaxImageNameBytes: a file of that name (with its temporary name beside
// it) could never be written.
inline constexpr std::size_t kMaxImageNameBytes = 200;
std::string ImageFileName(const std::string& img);
// The image's path in the folder; empty for a name ImageFileName refuses.
std::string ImagePath(const IconData& icon);
std::string ImageFolder();

class CrossPromoPersister : public Platform::NodeScript,
                            public Halvane::Serialization::IPersisterOf<CrossPromoPersisterData> {
 public:
  static constexpr const char* filename = "crosspromo.txt";

  std::string GetPath() const;
  // Loads the accepted document, or writes an empty one when there is none.
  void Init(Halvane::Serialization::IDataSerializer& serializer) override;
  // The file changes only when a new document is accepted.
  void Save(Halvane::Serialization::IDataSerializer&) override {}
  void Reset(Halvane::Serialization::IDataSerializer&) override {}
  void StartPersister(Halvane::Serialization::PersisterSet&) override {}

  // Whether `interval` seconds have passed since the last allowed attempt; if so, now is
  // the last attempt.
  bool IsIntervalValid(std::int64_t interval);
  // The next attempt is allowed at once.
  void ClearLastTimeLoad() { m_lastTimeLoad = 0; }

  const CrossPromoPersisterData& StoredData() const { return m_storedData; }
  const CrossPromoPersisterData& DownloadedData() const { return m_downloadedData; }
  // Reads a downloaded body; false (nothing kept) when it is no document.
  bool ParseDownloaded(const std::string& text);
  void ClearDownloaded() { m_downloadedData = {}; }
  // Keeps only the first `banners` and `popups` entries of the downloaded document: the
  // others have no place to show, and their images are not fetched.
  void TrimDownloaded(std::size_t banners, std::size_t popups);
  // Writes the downloaded document over the file and reads it back as the accepted one.
  bool AcceptDownloaded();

  // Test seam: the wall clock in Unix seconds.
  void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

 private:
  CrossPromoPersisterData m_storedData;
  CrossPromoPersisterData m_downloadedData;
  Halvane::Serialization::IDataSerializer* m_dataSerializer = nullptr;
  std::int64_t m_lastTimeLoad = 0;
  std::function<std::int64_t()> m_clock;
};

}  // namespace CrossPromo
