/*
 * Keeps a local copy of the promotion document and its icons up to date, and decides in which
 * scenes the banner and popup appear. StartSystem and later scene changes call DownloadJson, which
 * starts the LoadJson routine unless one is running or the interval has not passed. LoadJson
 * fetches the document, then its missing images one after another over many frames, and ends in
 * Complete. The flags for a failed image and for a changed document decide there whether the new
 * document replaces the accepted one; until then the views keep using the old one.
 */
#include "periphery/cross_promo_manager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <set>

#include "periphery/cross_promo_persister.h"
#include "periphery/cross_promo_views.h"
#include "periphery/system_lookups.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/links.h"
#include "platform/log.h"
#include "platform/png.h"
#include "platform/world.h"
#include "pretend/ptd_system.h"

namespace CrossPromo {

namespace {

constexpr const char* kWho = "cross promo";

void Info(const std::string& text) { Platform::Log::Info(text); }

// Width and height from a PNG's header, before anything is decoded.
bool PngSize(const std::vector<std::uint8_t>& bytes, std::uint64_t& width, std::uint64_t& height) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Width and height are big-endian 32-bit numbers at bytes 16 and 20, so 24 bytes are the least
  // that can be read here.
  if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
  auto be32 = [&bytes](std::size_t at) {
    return (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
           (std::uint64_t{bytes[at + 2]} << 8) | std::uint64_t{bytes[at + 3]};
  };
  width = be32(16);
  height = be32(20);
  return true;
}

namespace fs = std::filesystem;

// A folder, and not a link to one: a link planted in its place would send the images to
// wherever it points.
bool IsOwnFolder(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, where is_directory on the path would follow it. A
  // missing path gives false as well.
  return fs::is_directory(fs::symlink_status(path, ec));
}

std::uint64_t FolderBytes(const std::string& folder) {
  std::uint64_t bytes = 0;
  std::error_code ec;
  // A folder that cannot be opened counts as 0 bytes. Links and files whose size cannot be read
  // are left out of the sum.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code sizeError;
    if (!it->is_regular_file(sizeError) || it->is_symlink(sizeError)) continue;
    const auto size = it->file_size(sizeError);
    if (!sizeError) bytes += size;
  }
  return bytes;
}

struct KeptImage {
  std::string problem;  // empty when the image is in its file
  bool allowRetry = false;
};

// Checked, then written as it came: re-encoding would only cost time. Runs off the frame.
KeptImage KeepImage(const std::vector<std::uint8_t>& body, const std::string& path) {
  // Bad content leaves allowRetry false, as the same bytes would fail again. A failed write may
  // work next time, so it allows a retry.
  if (std::string problem = ImageProblem(body); !problem.empty()) return {std::move(problem)};
  if (!Platform::Files::WriteBytes(path, body, Platform::Files::Durability::Unsynced))
    return {"could not be written", true};
  return {};
}

// The icon at the same index, or with no icon there, any equal accepted icon, counts as
// the same.
bool SameAsAccepted(const std::vector<IconData>& stored, std::size_t index, const IconData& icon) {
  // Order counts: stored A, B against downloaded B, A already differs at index 0.
  if (index < stored.size()) return stored[index] == icon;
  return std::find(stored.begin(), stored.end(), icon) != stored.end();
}

// Clears a flag when the routine ends, however it ends (its node may go away mid-download).
struct ClearOnExit {
  bool& flag;
  ~ClearOnExit() { flag = false; }
};

}  // namespace

std::string ImageProblem(const std::vector<std::uint8_t>& body) {
  if (body.size() > kMaxImageBytes)
    return "is larger than " + std::to_string(kMaxImageBytes) + " bytes";
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  if (!PngSize(body, width, height)) return "is no PNG image";
  // Tested before decoding, so a small file with huge dimensions is never unpacked. The product is
  // limited, not the sides: 512 x 512 and 1024 x 256 both give 262144 and pass. Two 32-bit factors
  // cannot overflow the 64-bit product.
  if (width * height > kMaxImagePixels)
    return "has more than " + std::to_string(kMaxImagePixels) + " pixels";
  Platform::PixelImage pixels;
  std::string error;
  if (!Platform::DecodePng(body, pixels, &error)) return error;
  return {};
}

void CrossPromoManager::InitSystem() {
  if (!m_isActive) return;
  // Makes OnChangeScene ignore its first call, since StartSystem already shows the banner and
  // starts the download.
  m_isGameStart = true;
  m_isSystemAdsOn = true;
}

void CrossPromoManager::StartSystem(Halvane::Core::HalvaneEngine* engine) {
  using namespace Halvane::Periphery;
  m_system = FindPtdSystem(engine, kWho);
  if (m_system && m_system->IsAmazon()) {
    m_jsonURL = m_jsonUrlAmazon;
    m_hideAdText = true;
  } else {
    m_jsonURL = m_jsonUrlAndroid;
    m_hideAdText = false;
  }
  m_gamePersisters = FindGamePersisters(engine, kWho);
  m_persister = FindPersister<CrossPromoPersister>(engine, kWho, "cross promo persister");
  const std::string folder = ImageFolder();
  std::error_code ec;
  // The link itself is tested, so a dangling link counts as present and no folder is created
  // through it; IsOwnFolder then refuses it.
  if (!fs::exists(fs::symlink_status(folder, ec))) Platform::Files::CreateDirectory(folder);
  if (IsOwnFolder(folder))
    RemoveUnnamedImages();
  else
    Platform::Log::Error("cross promo : " + folder + " is no folder of its own; no image is kept");
  // An empty list means scene 0, which is also the scene index held until a scene change is
  // recorded.
  if (m_indexSceneBanner.empty()) m_indexSceneBanner.push_back(0);
  if (m_indexScenePopup.empty()) m_indexScenePopup.push_back(0);
  if (m_banner) m_banner->InitView(m_persister, m_hideAdText);
  ShowBanner(2.f);
  if (m_popup) m_popup->InitView(m_persister, m_hideAdText);
  DownloadJson();
}

void CrossPromoManager::UpdateSystem(float dt) {
  if (!m_isActive) return;
  if (m_banner) m_banner->UpdateView(dt);
  if (m_popup) m_popup->UpdateView(dt);
}

void CrossPromoManager::OnChangeScene(int index) {
  if (!m_isActive) return;
  // The first call is used up without recording its index.
  if (m_isGameStart) {
    m_isGameStart = false;
    return;
  }
  m_currentSceneIndex = index;
  DownloadJson();
  ShowBanner(2.f);
  ShowPopup(2.f, false);
}

bool CrossPromoManager::InList(const std::vector<std::int32_t>& list, int index) {
  return std::find(list.begin(), list.end(), index) != list.end();
}

void CrossPromoManager::ShowBanner(float delay) {
  if (!m_banner) return;
  // The banner is hidden wherever it may not show, while ShowPopup leaves a popup as it is. The
  // ads switch is consulted for the popup alone.
  if (InList(m_indexSceneBanner, m_currentSceneIndex) && m_persister &&
      !m_persister->StoredData().banners.empty())
    m_banner->Show(delay);
  else
    m_banner->Hide();
}

void CrossPromoManager::ShowPopup(float delay, bool isAnyScene) {
  if (!m_popup || !m_persister) return;
  // `isAnyScene` lifts just the scene list; an empty popup list or switched-off ads still prevent
  // showing.
  if ((InList(m_indexScenePopup, m_currentSceneIndex) || isAnyScene) &&
      !m_persister->StoredData().popups.empty() && m_isSystemAdsOn)
    m_popup->Show(delay);
}

void CrossPromoManager::DownloadJson() {
  if (!m_isActive || !m_persister) return;
  if (m_isDownloading) {
    Info("cross promo : try to load json, but still downloading last request");
    return;
  }
  if (m_jsonURL.empty()) {
    Info("cross promo : empty json url");
    return;
  }
  // This test must stay last: passing it records an attempt, so a check after it could use up the
  // interval without a download.
  if (!m_persister->IsIntervalValid(m_loadJsonInterval)) {
    Info("cross promo : try to load json, but interval too short");
    return;
  }
  StartRoutine(LoadJson());
}

// The flag ends both image loops and keeps Complete from accepting the document. With `allowRetry`
// the interval is forgotten and the next DownloadJson may try at once; otherwise it waits the
// interval out.
void CrossPromoManager::ImageFailed(const std::string& reason, bool allowRetry) {
  Info("cross promo : Load Failed " + reason);
  m_isImagesDownloadFailed = true;
  if (allowRetry) m_persister->ClearLastTimeLoad();
}

void CrossPromoManager::RemoveUnnamedImages() {
  const std::string folder = ImageFolder();
  if (!m_persister || !IsOwnFolder(folder)) return;
  // Both documents count, because this also runs in the middle of a download, when the images
  // already fetched are named by the new document alone.
  std::set<std::string> named;
  for (const CrossPromoPersisterData* document :
       {&m_persister->StoredData(), &m_persister->DownloadedData()})
    for (const auto* list : {&document->banners, &document->popups})
      for (const IconData& icon : *list) named.insert(ImageFileName(icon.img));
  // Paths are collected first and removed afterwards, so the folder does not change under the
  // iterator.
  std::vector<fs::path> unnamed;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code kind;
    // Real subfolders are left alone; a link to a folder is treated like a file.
    if (it->is_directory(kind) && !it->is_symlink(kind)) continue;
    if (named.count(it->path().filename().string()) == 0) unnamed.push_back(it->path());
  }
  for (const fs::path& path : unnamed) fs::remove(path, ec);  // a link goes, not its target
}

bool CrossPromoManager::FolderHasRoom(std::uint64_t bytes) {
  const std::string folder = ImageFolder();
  if (!IsOwnFolder(folder)) return false;
  // With 8,000,000 bytes in the folder, an image of 500,000 would pass the limit of 8,388,608, so
  // unnamed files go first and the folder is measured again.
  if (FolderBytes(folder) + bytes <= kMaxFolderBytes) return true;
  RemoveUnnamedImages();
  return FolderBytes(folder) + bytes <= kMaxFolderBytes;
}

Platform::Routine CrossPromoManager::LoadJson() {
  // Set before the first wait, so a DownloadJson call in a later frame is turned away. The guard
  // below clears it on the early exits too.
  m_isDownloading = true;
  ClearOnExit downloading{m_isDownloading};
  Platform::HttpClient* http = GetWorld() ? GetWorld()->GetServices().http : nullptr;
  Info("cross promo : try to load json ");
  auto doc = co_await Platform::HttpGet(http, m_jsonURL);
  if (!doc->ok) {
    Info("cross promo : Json Load Failed " + doc->error);
    m_isImagesDownloadFailed = true;
    m_persister->ClearLastTimeLoad();
    co_return;
  }
  // The time of the attempt stands here, unlike after a failed request: the same large document is
  // not fetched again before the interval has passed. An unreadable document is treated the same
  // way.
  if (doc->body.size() > kMaxDocumentBytes) {
    Info("cross promo : Json Load Failed document larger than " +
         std::to_string(kMaxDocumentBytes) + " bytes");
    co_return;
  }
  if (!m_persister->ParseDownloaded(doc->Text())) co_return;
  Info("cross promo : load json  success");
  // The banner keeps as many entries as it has icon slots, and a missing view keeps none. The
  // trimmed lists are what is compared, fetched and later stored.
  m_persister->TrimDownloaded(m_banner ? m_banner->m_icons.size() : 0,
                              m_popup && m_isSystemAdsOn ? kMaxPopupEntries : 0);

  m_isImagesDownloadFailed = false;
  m_isDifferentVersion = false;
  // Copies: the routine may outlive a change of either document.
  const CrossPromoPersisterData downloaded = m_persister->DownloadedData();
  const CrossPromoPersisterData stored = m_persister->StoredData();
  struct List {
    const char* name;
    const std::vector<IconData>& downloaded;
    const std::vector<IconData>& stored;
  };
  const std::array<List, 2> lists{List{"banner", downloaded.banners, stored.banners},
                                  List{"popup", downloaded.popups, stored.popups}};
  for (const List& list : lists) {
    if (m_isImagesDownloadFailed) break;
    Info(std::string("cross promo : Start downloading, Image ") + list.name +
         " total : " + std::to_string(list.downloaded.size()));
    // Once set, the flag holds for both lists: 3 stored banners against 4 downloaded ones mark the
    // whole document as changed, even when the popups are equal.
    if (list.downloaded.size() != list.stored.size()) m_isDifferentVersion = true;
    for (std::size_t i = 0; i < list.downloaded.size(); ++i) {
      const IconData& icon = list.downloaded[i];
      if (!m_isDifferentVersion && !SameAsAccepted(list.stored, i, icon))
        m_isDifferentVersion = true;
      const std::string path = ImagePath(icon);
      if (path.empty()) {
        ImageFailed(icon.img + " names no plain file", false);
        break;
      }
      // The file name alone decides. An image missing from the folder is fetched even when the two
      // documents are equal.
      if (Platform::Files::FileExists(path)) continue;
      if (!Platform::IsWebLink(icon.img)) {
        ImageFailed(icon.img + " is not an http or https address", false);
        break;
      }
      // Checked again for each image, because earlier downloads let frames pass in which the
      // folder may have been replaced.
      if (!IsOwnFolder(ImageFolder())) {
        ImageFailed("the image folder is no folder of its own", false);
        break;
      }
      auto image = co_await Platform::HttpGet(http, icon.img);
      if (!image->ok) {
        ImageFailed(image->error, true);
        break;
      }
      // Measured after the download, when the real size is known, and before the write.
      if (!FolderHasRoom(image->body.size())) {
        ImageFailed(icon.img + " does not fit into the image folder", false);
        break;
      }
      // Decoding a large picture takes longer than a frame: the check runs beside the game.
      auto kept = std::async(std::launch::async,
                             [body = image->body, path] { return KeepImage(body, path); });
      // A wait of zero only polls, once a frame. Should the routine be destroyed here, the
      // future's destructor blocks until the task ends; the task works on its own copies of body
      // and path.
      while (kept.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        co_await Platform::NextFrame{};
      const KeptImage result = kept.get();
      if (!result.problem.empty()) {
        ImageFailed(icon.img + " " + result.problem, result.allowRetry);
        break;
      }
    }
  }
  // Reached after a failed image as well, so that the downloaded document is dropped in either
  // case.
  Complete();
}

void CrossPromoManager::Complete() {
  // The order matters: accepting first leaves the old document's images unnamed, so the cleanup
  // can remove them, and the views refresh from the new document. If an image failed, nothing
  // changed or saving failed, the accepted document stays in use.
  if (!m_isImagesDownloadFailed && m_isDifferentVersion && m_persister->AcceptDownloaded()) {
    Info("cross promo : refresh stored json");
    RemoveUnnamedImages();
    if (m_banner) m_banner->RefreshIcons();
    if (m_popup) m_popup->RefreshIcons();
    ShowBanner(0.f);
  }
  m_isDownloading = false;
  // Comes last, since accepting and the cleanup both read the downloaded document.
  m_persister->ClearDownloaded();
}

void CrossPromoManager::Reflect(Platform::FieldVisitor& v) {
  v("m_isActive", m_isActive);
  v("m_jsonUrlIOS", m_jsonUrlIOS);
  v("m_jsonUrlAndroid", m_jsonUrlAndroid);
  v("m_jsonUrlAmazon", m_jsonUrlAmazon);
  v("m_loadJsonInterval", m_loadJsonInterval);
  v("m_banner", m_banner);
  v("m_popup", m_popup);
  v("m_indexSceneBanner", m_indexSceneBanner);
  v("m_indexScenePopup", m_indexScenePopup);
}

}  // namespace CrossPromo
