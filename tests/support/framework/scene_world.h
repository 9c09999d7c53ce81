#pragma once
// A world running scenes from a content folder written by the test: the real scene loader,
// headless audio, recorded links and an offline HTTP client.
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/http.h"
#include "platform/links.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/type_registry.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace TestSupport {

class SceneWorld {
 public:
  // Content goes to content/ below a temp folder, the persistent data to data/.
  SceneWorld();
  ~SceneWorld();

  // Writes a content file ("build.json", "scenes/Boot.json", "templates/a.json").
  void WriteContent(const std::string& relativePath, const std::string& text) const;
  // Registers the platform's and the framework's types, reads the content and loads the first
  // scene of the build list; false (with the problems added to the test's failure) otherwise.
  bool Start(const std::string& firstScene = {});
  // Before Start: the world's HTTP client is `client` (owned by the caller, outliving the
  // world) instead of the offline fake.
  void UseHttpClient(Platform::HttpClient* client) { httpOverride_ = client; }
  // Runs `count` frames of 1/60 s.
  void Frames(int count);

  Platform::TypeRegistry& Registry() { return registry_; }
  Platform::World& World() { return *world_; }
  Platform::SceneLibrary& Library() { return content_->Scenes(); }
  Platform::Resources& Resources() { return content_->GetResources(); }
  Platform::HeadlessAudio& Audio() { return audio_; }
  Platform::RecordingUrlOpener& Links() { return links_; }
  Platform::FakeHttpClient& Http() { return http_; }
  std::string DataFolder() const { return folder_.File("data"); }
  const TempFolder& Folder() const { return folder_; }

 private:
  TempFolder folder_;
  Platform::TypeRegistry registry_;
  std::unique_ptr<Platform::Content> content_;
  Platform::HeadlessAudio audio_;
  Platform::RecordingUrlOpener links_;
  Platform::FakeHttpClient http_;
  Platform::HttpClient* httpOverride_ = nullptr;
  std::unique_ptr<Platform::World> world_;
  std::string previousDataPath_;
};

}  // namespace TestSupport
