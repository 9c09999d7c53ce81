#pragma once
// The cross-promotion system: downloads the document of the maker's other apps and their
// icons into the persistent data folder, and shows the banner and the popup in chosen scenes.
// Everything downloaded is untrusted: sizes, image names, image contents and link schemes are
// checked before anything is kept or opened.
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/node_script.h"
#include "platform/routine.h"

namespace Halvane::Pretend {
class PtdSystem;
}
namespace Halvane::Serialization {
class GamePersisters;
}
namespace Platform {
struct HttpRequest;
}

namespace CrossPromo {

class CrossPromoBanner;
class CrossPromoPopup;
class CrossPromoPersister;
struct IconData;

// Limits on what a download may be, and on what the image folder may hold. An icon shows at
// a hundred units or so; a picture of 512 x 512 decodes in a few milliseconds. The folder
// holds the accepted document's images while a new one's come in: two full sets of the
// largest images (a banner of four icons and the popup's four turns) fit into it.
inline constexpr std::size_t kMaxDocumentBytes = 64u * 1024u;
inline constexpr std::size_t kMaxImageBytes = 512u * 1024u;
inline constexpr std::uint64_t kMaxImagePixels = 512u * 512u;
inline constexpr std::uint64_t kMaxFolderBytes = 8u * 1024u * 1024u;
// The popup shows one entry at a time, in turn; more than these are never fetched.
inline constexpr std::size_t kMaxPopupEntries = 4;

// Why `body` may not be kept as an icon image (empty when it may): its size, its header, its
// pixel count, whether it decodes. Safe to call on any thread.
std::string ImageProblem(const std::vector<std::uint8_t>& body);

class CrossPromoManager : public Platform::NodeScript, public Halvane::Core::ISystem {
 public:
  static constexpr const char* m_folderName = "crosspromo";

  void InitSystem() override;
  void StartSystem(Halvane::Core::HalvaneEngine* engine) override;
  void UpdateSystem(float dt) override;
  void OnChangeScene(int index) override;

  void ShowBanner(float delay);
  void ShowPopup(float delay) { ShowPopup(delay, false); }
  void ShowPopup(float delay, bool isAnyScene);
  void SetAdsStatus(bool adStatus) { m_isSystemAdsOn = adStatus; }
  void DownloadJson();

  bool IsDownloading() const { return m_isDownloading; }
  bool IsImagesDownloadFailed() const { return m_isImagesDownloadFailed; }
  CrossPromoPersister* Persister() const { return m_persister; }

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  bool m_isActive = false;
  std::string m_jsonUrlIOS;
  std::string m_jsonUrlAndroid;
  std::string m_jsonUrlAmazon;
  std::int32_t m_loadJsonInterval = 0;
  CrossPromoBanner* m_banner = nullptr;
  CrossPromoPopup* m_popup = nullptr;
  std::vector<std::int32_t> m_indexSceneBanner;
  std::vector<std::int32_t> m_indexScenePopup;

 private:
  Platform::Routine LoadJson();
  // Whether the folder is a folder of its own (not a link to elsewhere) that can take
  // `bytes` more; files no document names are removed first when it cannot.
  bool FolderHasRoom(std::uint64_t bytes);
  // Removes every file of the folder that neither the accepted nor the downloaded document
  // names: images of old documents, and what writes cut short left.
  void RemoveUnnamedImages();
  void ImageFailed(const std::string& reason, bool allowRetry);
  void Complete();
  static bool InList(const std::vector<std::int32_t>& list, int index);

  Halvane::Pretend::PtdSystem* m_system = nullptr;
  Halvane::Serialization::GamePersisters* m_gamePersisters = nullptr;
  CrossPromoPersister* m_persister = nullptr;
  int m_currentSceneIndex = 0;
  std::string m_jsonURL;
  bool m_isImagesDownloadFailed = false;
  bool m_isDifferentVersion = false;
  bool m_isGameStart = false;
  bool m_isDownloading = false;
  bool m_isSystemAdsOn = false;
  bool m_hideAdText = false;
};

}  // namespace CrossPromo
