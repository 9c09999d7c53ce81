/*
 * Runs scenes that a test has written to a temp folder. The constructor points the process-wide
 * data path into that folder and the destructor puts the old path back. WriteContent and
 * UseHttpClient belong before Start, which loads the content and then builds the world on it;
 * World, Library and Resources dereference what Start creates.
 */
#include "support/framework/scene_world.h"

#include <gtest/gtest.h>

#include "core/core_types.h"
#include "platform/files.h"

namespace TestSupport {

SceneWorld::SceneWorld() : previousDataPath_(Platform::Files::PersistentDataPath()) {
  http_.SetOffline(true);
  Platform::Files::SetPersistentDataPath(DataFolder());
}

SceneWorld::~SceneWorld() {
  world_.reset();  // scripts go before the library whose templates they may point at
  Platform::Files::SetPersistentDataPath(previousDataPath_);
}

void SceneWorld::WriteContent(const std::string& relativePath, const std::string& text) const {
  folder_.Write("content/" + relativePath, text);
}

bool SceneWorld::Start(const std::string& firstScene) {
  Platform::RegisterPlatformTypes(registry_);
  Halvane::Core::RegisterCoreTypes(registry_);
  const std::string content = folder_.File("content");
  content_ = std::make_unique<Platform::Content>(content, registry_);
  std::vector<std::string> problems;
  content_->Load(problems);
  for (const auto& p : problems) ADD_FAILURE() << p;
  // Returning here leaves `world_` null, so a test must not go on to World() or Frames() after a
  // false result.
  if (!problems.empty()) return false;

  // The services point into `content_` and this object's members, so the content has to be loaded
  // first.
  world_ = std::make_unique<Platform::World>(
      Platform::Services{&Resources(), &audio_, &links_, httpOverride_ ? httpOverride_ : &http_});
  world_->SetSceneSource(&Library());
  world_->SetScreenSize({1920.f, 1080.f});
  const std::string scene = firstScene.empty() ? Library().BuildList().at(0) : firstScene;
  std::string error;
  if (!world_->LoadSceneNow(scene, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  return true;
}

void SceneWorld::Frames(int count) {
  for (int i = 0; i < count; ++i) world_->Frame(1.f / 60.f);
}

}  // namespace TestSupport
