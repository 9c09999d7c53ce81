#pragma once
// A thing of a pretend-play scene. It does nothing itself: its behaviours (the IComponent
// scripts on its node and on the nodes below it, down to the next nested object) do. The
// object gives them an id, a parent among the objects, a saved record and a busy flag, and
// routes ticks, events and save/load to them. The game controller drives it.
//
// Behaviours write their state into the object's record (ObjectData) as it changes; the
// scene's save lists these same records.
#include <memory>
#include <string>
#include <vector>

#include "platform/node_script.h"
#include "pretend/component.h"
#include "pretend/containers.h"
#include "pretend/events.h"
#include "pretend/save_data.h"
#include "tween/chainer.h"
#include "ui/gesture_handler.h"

namespace Platform {
class LayoutRect;
}  // namespace Platform

namespace Halvane::Core {
class ISceneStarter;
}  // namespace Halvane::Core

namespace Halvane::Pretend {

class IGameController;

class PtdObject : public Platform::NodeScript {
 public:
  PtdObject();
  ~PtdObject() override;

  // The first calls, in this order, by the game controller.
  void Setup();
  void OnAwakeGame();
  void InitObject(Core::ISceneStarter* sceneStarter, IGameController* controller);
  void OnStartGame();
  void UpdateObject(float dt);
  // Every active behaviour hears the event, inactive ones too: each decides for itself.
  void OnReceiveEvent(const BaseSenderEv& ev, EventScope scope);
  // Position and parent go into ObjectData, which is returned (the record itself). An object
  // that is swallowed or waiting for its respawn is saved where the respawn puts it.
  std::shared_ptr<SaveObjectData> OnSave();
  // Adopts `data` as ObjectData and restores parent, behaviour state and position.
  void OnLoad(std::shared_ptr<SaveObjectData> data);

  // This object receiving, `other` sending: `other` is its child, they share a parent, or
  // `other` is its parentless parent. Grandparents do not count.
  bool IsSibling(const PtdObject* other) const;
  // Only the relation; the node stays where it is.
  void SetParent(PtdObject* parent) { Parent = parent; }
  // A finger takes the object: every motion of its own (returns, stick moves, a fall, its
  // position tweens) stops where it is. True when the object is free to be dragged then;
  // false while another drag holds it or a destroyer has it.
  bool StopMotion();
  // The object's one gesture handler, made on first demand on its own node.
  UI::CGestureHandler& InitGestureHandler();

  void SetupChildren();
  void SetupTweens(Platform::Node& node);
  void SetupComponents(Platform::Node& node);

  const std::vector<IUpdateableComponent*>& UpdateableComps() const { return m_updateableComps; }
  const std::vector<IActiveComponent*>& ActiveComps() const { return m_activeComps; }

  void Reflect(Platform::FieldVisitor& v) override;

  bool m_isSaveable = false;  // configured

  // The name of the object's node; unique within a scene.
  std::string ObjectId;
  // The object this one belongs to now (sits in, is attached or stuck to); may be none.
  PtdObject* Parent = nullptr;
  // Busy: dragged, moved, falling or being destroyed. Whoever sets it clears it.
  bool IsInAction = false;
  // In a finger: a drag of one of its behaviours is under way.
  bool IsHeld = false;
  // Put away by a destroyer; waits for its respawn.
  bool IsDestroyed = false;
  // On its way into a destroyer; IsDestroyed follows when that has ended.
  bool IsBeingDestroyed = false;
  Platform::LayoutRect* RootTransform = nullptr;
  // Every owned behaviour, in discovery order, each once.
  std::unique_ptr<Generic::CComponentable<IComponent>> ComponentSystem;
  // The tweens of the owned nodes, by tween id, played side by side.
  std::unique_ptr<Tween::CTweenChainer> Tweener;
  std::unique_ptr<UI::CGestureHandler> Gestures;
  // Shared with the scene's save data once loaded; never null.
  std::shared_ptr<SaveObjectData> ObjectData = std::make_shared<SaveObjectData>();

 private:
  std::vector<IUpdateableComponent*> m_updateableComps;
  std::vector<IActiveComponent*> m_activeComps;
  // The position tweens of its own nodes that move the object itself.
  std::vector<Tween::ITween*> m_ownMoves;
  IGameController* m_gameController = nullptr;
};

}  // namespace Halvane::Pretend
