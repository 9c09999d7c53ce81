#pragma once
// Things showing up and vanishing: copies of an image shown one per event, a stack of copies
// that a tap unstacks, a pool of pre-placed objects released one per event, a destroyer that
// swallows what is dropped on it, and the respawn of a destroyed object. Copies are made once
// at set-up and only switched on and off afterwards.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "pretend/behaviours/arrangement_behaviours.h"
#include "pretend/capabilities.h"
#include "pretend/component.h"
#include "pretend/event_descriptors.h"
#include "tween/chainer.h"
#include "tween/easing.h"
#include "tween/tween_interface.h"
#include "ui/gesture_handler.h"

namespace Platform {
class Image;
class Node;
class LayoutRect;
struct Sprite;
}  // namespace Platform

namespace Halvane::Pretend {

using SpriteMap = std::map<std::string, const Platform::Sprite*>;

class PtdCloneable : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;

  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Image* m_reference = nullptr;
  Platform::LayoutRect* m_cloneArea = nullptr;
  std::vector<std::string> m_spriteFolders;
  std::int32_t m_maxCount = 0;
  std::vector<BaseReceiverEv> m_cloneEvs;
  std::vector<BaseReceiverEv> m_undoEvs;
  bool m_hasClonedEv = false;
  BaseSenderEv m_clonedEv;
  bool m_hasUndoneEv = false;
  BaseSenderEv m_undoneEv;
  float m_maxSize = 0.f;

  SpriteMap m_sprites;
  std::vector<Platform::Image*> m_items;     // hidden, top at the back
  std::vector<Platform::Image*> m_released;  // shown, last shown at the back
};

class PtdStackCloner : public PtdComponentActive, public IUpdateableComponent {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void UpdateComponent(float dt) override;
  void StackNew(const Platform::Sprite* sprite);
  void OnTap(Platform::Vec2 pos);

  void Reflect(Platform::FieldVisitor& v) override;

  static constexpr float kMaxItemSize = 200.f;
  static constexpr float kSlideTime = 0.2f;

  Platform::Image* m_creamRef = nullptr;
  std::int32_t m_maxItem = 10;
  std::string m_spriteFolder;
  std::vector<BaseReceiverEv> m_cloneEvs;
  Platform::LayoutRect* m_creamContainer = nullptr;
  float m_spacing = -10.f;

  SpriteMap m_spriteCollections;
  std::vector<Platform::Image*> m_pools;   // hidden, top at the back
  std::list<Platform::Image*> m_stacking;  // stacked, bottom first
  std::unique_ptr<UI::CGestureHandler> m_gestureHandler;
  std::unique_ptr<CStacker> m_stacker;

 private:
  void Rebuild();
};

// Where an object started, cached at set-up, for a pool that takes it back or a respawn.
class CachedOrigin {
 public:
  void CacheOrigin(const PtdObject& object);
  // Back under the cached node parent at `pos` with the cached rotation and a uniform
  // `scale`, and back with the cached pretend parent.
  void ReturnToOrigin(PtdObject& object, Platform::Vec2 pos, float scale) const;

  Platform::Vec2 m_originPos;
  float m_originRotation = 0.f;  // whole degrees
  PtdObject* m_originParent = nullptr;
  Platform::Node* m_originTrasformParent = nullptr;
};

// One item of a pool, with the place it returns to.
class PoolItemData : public CachedOrigin {
 public:
  void InitPoolItem();
  void Release();
  void Retain(bool showOnStart);
  bool IsReleased() const { return m_isReleased; }

  void Reflect(Platform::FieldVisitor& v);

  PtdObject* m_item = nullptr;
  BaseSenderEv m_onReleaseEv;

 private:
  bool m_isReleased = false;
};

class PtdPoolable : public PtdComponentActive, public IUpdateableComponent {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void UpdateComponent(float dt) override;
  void OnLoaded() override;
  void ReleaseItem();

  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<PoolableEv> m_poolEvs;
  std::vector<PoolItemData> m_items;
  bool m_hasRetainEv = false;
  PoolableSenderEv m_retainEv;
  bool m_hasRunOutEv = false;
  PoolableSenderEv m_runOutEv;
  bool m_showOnStart = false;

 private:
  std::string ReleaseKey() const;
};

class PtdDestroyer : public PtdComponentActive, public IUpdateableComponent {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void UpdateComponent(float dt) override;
  void Destruct(PtdObject* target, const DestroyerEv& destroyerEv);

  void Reflect(Platform::FieldVisitor& v) override;

  static constexpr float m_destroyTime = 0.3f;
  static constexpr Tween::Easing m_destroyEase = Tween::Easing::InOutQuad;

  std::vector<DestroyerEv> m_destroyEvs;
  std::unique_ptr<Tween::CTweenChainer> m_tweener;

 private:
  // The tweens this destroyer made for one destruction; freed once it has finished.
  struct Made {
    std::vector<std::unique_ptr<Tween::ITween>> tweens;
    bool done = false;
  };
  std::list<Made> m_made;
};

class PtdRespawnable : public PtdComponentBase, public IRespawnable, public CachedOrigin {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  void Reinit() override;
  bool Respawn(float dt) override;
  bool HasRespawned() const override { return m_hasRespawned; }
  void SetHasRespawned(bool respawned) override { m_hasRespawned = respawned; }
  Platform::Vec2 ReturnPosition() const override {
    return m_hasRespawnPos ? m_respawnPos : m_originPos;
  }
  PtdObject* ReturnParent() const override { return m_originParent; }

  void Reflect(Platform::FieldVisitor& v) override;

  float m_respawnTime = 0.f;
  bool m_hasRespawnPos = false;
  Platform::Vec2 m_respawnPos;
  bool m_hasRespawnTween = false;
  std::string m_respawnTweenId;

  std::unique_ptr<Tween::ITween> m_tween;

 private:
  bool m_hasRespawned = false;
};

}  // namespace Halvane::Pretend
