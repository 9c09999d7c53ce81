/*
 * Reuses objects instead of making and deleting them during play. PtdCloneable and PtdStackCloner
 * make their image copies once, hidden, and then pass them between a free list and a list of shown
 * ones. PtdPoolable does the same with existing pretend objects and saves which are out.
 * PtdDestroyer plays an object's end and sets IsDestroyed; PtdPoolable finds that flag in its
 * update and puts the object back. PtdPoolable and PtdRespawnable return objects through
 * CachedOrigin, so the origin has to be cached before anything moves them.
 */
#include "pretend/behaviours/clone_behaviours.h"

#include <algorithm>

#include "platform/clone.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/collider_data.h"
#include "pretend/ptd_object.h"
#include "tween/kinds.h"
#include "util/graphic_ext.h"
#include "util/layout_ext.h"
#include "util/string_ext.h"

namespace Halvane::Pretend {

namespace {

// The sprites of a resource folder by name into `sprites`; of two of one name the first stays.
void LoadSprites(const Platform::Node& node, const std::string& folder, SpriteMap& sprites) {
  // A node without a world or resources leaves the map as it was. Calls for several folders add to
  // the same map, so a sprite from an earlier folder wins over a later one of the same name.
  const Platform::World* world = node.GetWorld();
  Platform::Resources* resources = world ? world->GetServices().resources : nullptr;
  if (!resources) return;
  std::string problem;
  for (const Platform::Sprite* sprite : resources->GetSprites(folder, &problem)) {
    if (!sprites.try_emplace(sprite->name, sprite).second) {
      Platform::Log::Error(node.Path() + " finds the sprite \"" + sprite->name +
                           "\" twice; the first is kept");
    }
  }
  if (!problem.empty()) Platform::Log::Error(node.Path() + ": " + problem);
}

const Platform::Sprite* SpriteNamed(const SpriteMap& sprites, const std::string& name) {
  const auto found = sprites.find(name);
  return found == sprites.end() ? nullptr : found->second;
}

// `count` copies of `reference`, hidden, in making order: the reference itself, then
// duplicates named after it with their number, under `area` with their local layout values.
std::vector<Platform::Image*> MakeCopies(Platform::Image& reference, Platform::LayoutRect* area,
                                         std::int32_t count) {
  // For a reference named Item and a count of 3 the result is Item, Item1, Item2. The reference
  // stays under its own parent even when an area is given, and a count of 0 leaves it untouched
  // and visible.
  std::vector<Platform::Image*> copies;
  Platform::Node* referenceNode = reference.GetNode();
  Platform::Node* parent = area ? area->GetNode() : referenceNode->Parent();
  for (std::int32_t i = 0; i < count; ++i) {
    Platform::Image* image = &reference;
    if (i > 0) {
      std::string error;
      std::unique_ptr<Platform::Node> copy = Platform::CloneTree(*referenceNode, &error);
      // A failed copy ends the loop, and the caller gets the shorter list made so far.
      if (!copy || !parent) {
        Platform::Log::Error(referenceNode->Path() + " cannot be copied: " + error);
        break;
      }
      copy->SetName(referenceNode->Name() + std::to_string(i));
      // The parent takes ownership of the copy; the list holds plain pointers into the tree.
      image = parent->AddChild(std::move(copy))->GetComponent<Platform::Image>();
    }
    image->GetNode()->SetActive(false);
    copies.push_back(image);
  }
  return copies;
}

// The stack must not be empty; callers check that first.
template <class T>
T* PopBack(std::vector<T*>& stack) {
  T* top = stack.back();
  stack.pop_back();
  return top;
}

}  // namespace

// ---- PtdCloneable ----

void PtdCloneable::InitComponent(Core::ISceneStarter* sceneStarter,
                                 IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  for (const std::string& folder : m_spriteFolders) LoadSprites(*GetNode(), folder, m_sprites);
  if (!m_reference) {
    Platform::Log::Error("cloneable on " + GetNode()->Path() + " has no reference image");
    return;
  }
  // The list is used as a stack, so the copy made last goes out first and the reference itself
  // goes out last.
  m_items = MakeCopies(*m_reference, m_cloneArea, m_maxCount);
}

bool PtdCloneable::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const auto matches = [&](const BaseReceiverEv& receiver) {
    return receiver.Matches(ev, scope, false);
  };
  if (std::any_of(m_cloneEvs.begin(), m_cloneEvs.end(), matches)) {
    // With no copy left the event still counts as handled, but nothing is shown and m_clonedEv is
    // not sent.
    if (m_items.empty()) return true;
    Platform::Image* copy = PopBack(m_items);
    // The event id doubles as the sprite name; an id without a sprite sets null.
    copy->SetSprite(SpriteNamed(m_sprites, ev.m_eventId));
    if (m_maxSize > 0.f) {
      // The copy may still have the size of its last use, so it goes back to the sprite's own size
      // before scaling. With m_maxSize 50, a 200 by 100 sprite is scaled by 0.25 to 50 by 25, and
      // a 20 by 10 one is enlarged by 2.5 to the same size. A size of zero is left alone, which
      // avoids dividing by it.
      copy->SetNativeSize();
      const Platform::Vec2 size = copy->Rect().RectSize();
      const float larger = std::max(size.x, size.y);
      if (larger > 0.f) LayoutRectExtensions::SetSize(copy->Rect(), size * (m_maxSize / larger));
    }
    copy->GetNode()->SetActive(true);
    copy->GetNode()->SetAsLastSibling();
    m_released.push_back(copy);
    if (m_hasClonedEv) BroadcastEvent(m_clonedEv);
    return true;
  }
  // Reached only when no clone entry matched. Each matching undo entry takes back one copy, the
  // newest first, so two matching entries take back two. The result is false even after an undo.
  for (const BaseReceiverEv& undo : m_undoEvs) {
    if (!undo.Matches(ev, scope, false) || m_released.empty()) continue;
    Platform::Image* copy = PopBack(m_released);
    copy->GetNode()->SetActive(false);
    m_items.push_back(copy);
    if (m_hasUndoneEv) BroadcastEvent(m_undoneEv);
  }
  return false;
}

void PtdCloneable::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_cloneEvs);
  out.Add(m_undoEvs);
}

void PtdCloneable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_reference", m_reference);
  v("m_cloneArea", m_cloneArea);
  v("m_spriteFolders", m_spriteFolders);
  v("m_maxCount", m_maxCount);
  v("m_cloneEvs", m_cloneEvs);
  v("m_undoEvs", m_undoEvs);
  v("m_hasClonedEv", m_hasClonedEv);
  v("m_clonedEv", m_clonedEv);
  v("m_hasUndoneEv", m_hasUndoneEv);
  v("m_undoneEv", m_undoneEv);
  v("m_maxSize", m_maxSize);
}

// ---- PtdStackCloner ----

void PtdStackCloner::InitComponent(Core::ISceneStarter* sceneStarter,
                                   IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  // Without copies there is nothing to stack or unstack.
  if (!m_creamRef || !m_creamContainer) {
    Platform::Log::Error("stack cloner on " + GetNode()->Path() +
                         " has no reference image or container");
    return;
  }
  LoadSprites(*GetNode(), m_spriteFolder, m_spriteCollections);
  // The handler is made after the check above, so a cloner without a reference or container gets
  // no tap listener, and its empty pool makes StackNew return at once.
  m_gestureHandler = std::make_unique<UI::CGestureHandler>(*GetNode());
  m_gestureHandler->SetTappable();
  m_gestureHandler->OnTapListeners.Add(this, 1, [this](Platform::Vec2 pos) { OnTap(pos); });
  m_pools = MakeCopies(*m_creamRef, m_creamContainer, m_maxItem);
}

bool PtdStackCloner::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  for (const BaseReceiverEv& clone : m_cloneEvs) {
    if (!clone.Matches(ev, scope, false)) continue;
    // An id without a sprite stacks nothing, where PtdCloneable would show a copy with a null
    // sprite. Each matching entry stacks one copy.
    if (const Platform::Sprite* sprite = SpriteNamed(m_spriteCollections, ev.m_eventId))
      StackNew(sprite);
  }
  return false;
}

void PtdStackCloner::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_cloneEvs);
}

void PtdStackCloner::StackNew(const Platform::Sprite* sprite) {
  if (m_pools.empty()) return;
  Platform::Image* copy = PopBack(m_pools);
  copy->SetSprite(sprite);
  ImageExtensions::SetMaxSize(*copy, kMaxItemSize);
  copy->GetNode()->SetAsLastSibling();
  copy->GetNode()->SetActive(true);
  // The newest copy is at the back and the bottom of the stack at the front; OnTap relies on this
  // order.
  m_stacking.push_back(copy);
  Rebuild();
}

// Makes a new stacker over the shown copies in stacking order. Each slide begins at the copy's
// present position, so a rebuild in the middle of a slide goes on from there. It must follow each
// change of m_stacking, or the slots would belong to the old list.
void PtdStackCloner::Rebuild() {
  std::vector<Platform::LayoutRect*> rects;
  for (Platform::Image* image : m_stacking) rects.push_back(&image->Rect());
  m_stacker = std::make_unique<CStacker>(rects, m_creamContainer->AnchoredPosition(),
                                         UI::SwipeAxis::Vertical, 1, m_spacing, kSlideTime);
}

void PtdStackCloner::UpdateComponent(float dt) {
  if (m_stacker) m_stacker->Arrange(dt);
}

// Takes away the oldest copy, not the newest: with A, B, C stacked, A is hidden and B and C slide
// to the first and second slots. A goes to the back of the pool and is the next one reused.
void PtdStackCloner::OnTap(Platform::Vec2) {
  if (!IsActive() || m_stacking.empty()) return;
  Platform::Image* bottom = m_stacking.front();
  bottom->GetNode()->SetActive(false);
  m_pools.push_back(bottom);
  m_stacking.pop_front();
  Rebuild();
}

void PtdStackCloner::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_creamRef", m_creamRef);
  v("m_maxItem", m_maxItem);
  v("m_spriteFolder", m_spriteFolder);
  v("m_cloneEvs", m_cloneEvs);
  v("m_creamContainer", m_creamContainer);
  v("m_spacing", m_spacing);
}

// ---- CachedOrigin, PoolItemData ----

void CachedOrigin::CacheOrigin(const PtdObject& object) {
  // The node parent and the object parent are kept separately, since either can change without the
  // other. Scale is not kept; ReturnToOrigin gets it from its caller. RootTransform must be set.
  const Platform::LayoutRect& rect = *object.RootTransform;
  m_originPos = rect.AnchoredPosition();
  m_originRotation = LayoutRectExtensions::Rotation(rect);
  m_originTrasformParent = rect.GetNode()->Parent();
  m_originParent = object.Parent;
}

void CachedOrigin::ReturnToOrigin(PtdObject& object, Platform::Vec2 pos, float scale) const {
  Platform::LayoutRect& rect = *object.RootTransform;
  // The parent is restored first, because the anchored position and rotation set below are meant
  // in its space.
  rect.GetNode()->SetParent(m_originTrasformParent, false);
  rect.SetAnchoredPosition(pos);
  LayoutRectExtensions::SetRotation(rect, m_originRotation);
  LayoutRectExtensions::SetScale(rect, scale, scale);
  object.SetParent(m_originParent);
}

void PoolItemData::InitPoolItem() { CacheOrigin(*m_item); }

void PoolItemData::Release() {
  m_item->GetNode()->SetActive(true);
  m_isReleased = true;
}

// The scale of 1 undoes the shrinking to zero that PtdDestroyer may have done. The item goes back
// to its first place whether or not it is shown there.
void PoolItemData::Retain(bool showOnStart) {
  ReturnToOrigin(*m_item, m_originPos, 1.f);
  m_item->GetNode()->SetActive(showOnStart);
  m_isReleased = false;
}

void PoolItemData::Reflect(Platform::FieldVisitor& v) {
  v("m_item", m_item);
  v("m_onReleaseEv", m_onReleaseEv);
}

// ---- PtdPoolable ----

std::string PtdPoolable::ReleaseKey() const { return SaveKeys::PoolableRelease + ComponentId(); }

void PtdPoolable::InitComponent(Core::ISceneStarter* sceneStarter,
                                IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  // The rest of the class uses m_item and its RootTransform without checking, so incomplete
  // entries are removed before any origin is cached.
  const auto missing = std::remove_if(m_items.begin(), m_items.end(), [](const PoolItemData& item) {
    return item.m_item == nullptr || item.m_item->RootTransform == nullptr;
  });
  if (missing != m_items.end()) {
    Platform::Log::Error("poolable on " + GetNode()->Path() +
                         " has items without a pretend object");
    m_items.erase(missing, m_items.end());
  }
  for (PoolItemData& item : m_items) {
    item.InitPoolItem();
    item.m_item->GetNode()->SetActive(m_showOnStart);
  }
}

bool PtdPoolable::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  // However many entries match, one event releases one item.
  const bool matched = std::any_of(m_poolEvs.begin(), m_poolEvs.end(), [&](const PoolableEv& pool) {
    return pool.Matches(ev, scope, false);
  });
  if (matched) ReleaseItem();
  return matched;
}

void PtdPoolable::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_poolEvs);
}

// Releases the first item in list order that is not out. The item ids are saved as several values
// under one key, which OnLoaded reads back and UpdateComponent removes one by one.
void PtdPoolable::ReleaseItem() {
  const auto next = std::find_if(m_items.begin(), m_items.end(),
                                 [](const PoolItemData& item) { return !item.IsReleased(); });
  // Everything is out already: nothing to release, and nothing to save.
  if (next != m_items.end()) {
    next->Release();
    BroadcastEvent(next->m_onReleaseEv);
    Owner()->ObjectData->AddPairWithValue(ReleaseKey(), next->m_item->ObjectId);
  }
  if (m_items.empty() && m_hasRunOutEv) BroadcastEvent(m_runOutEv);
}

void PtdPoolable::UpdateComponent(float) {
  for (PoolItemData& item : m_items) {
    if (!item.IsReleased() || !item.m_item->IsDestroyed) continue;
    // Cleared before the item can be used again; if it stayed set, the next release would be
    // undone by the following update.
    item.m_item->IsDestroyed = false;
    item.Retain(m_showOnStart);
    Owner()->ObjectData->RemovePairWithValue(ReleaseKey(), item.m_item->ObjectId);
    if (m_hasRetainEv) BroadcastEvent(m_retainEv);
  }
}

// Shows the saved items again without broadcasting their release events or adding to the record,
// which already holds them. A saved id that no item has is passed over.
void PtdPoolable::OnLoaded() {
  PtdComponentActive::OnLoaded();
  for (const std::string& id : Owner()->ObjectData->GetStrings(ReleaseKey())) {
    for (PoolItemData& item : m_items) {
      if (!item.IsReleased() && StringExt::IsEqual(item.m_item->ObjectId, id)) item.Release();
    }
  }
}

void PtdPoolable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_poolEvs", m_poolEvs);
  v("m_items", m_items);
  v("m_hasRetainEv", m_hasRetainEv);
  v("m_retainEv", m_retainEv);
  v("m_hasRunOutEv", m_hasRunOutEv);
  v("m_runOutEv", m_runOutEv);
  v("m_showOnStart", m_showOnStart);
}

// ---- PtdDestroyer ----

void PtdDestroyer::InitComponent(Core::ISceneStarter* sceneStarter,
                                 IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_tweener = std::make_unique<Tween::CTweenChainer>();
}

bool PtdDestroyer::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const auto* collision = dynamic_cast<const CollisionSenderEv*>(&ev);
  // Events that are not collisions are dropped without a log entry, because the object to destroy
  // is found through the event's collider.
  if (!collision) return false;
  const auto entry =
      std::find_if(m_destroyEvs.begin(), m_destroyEvs.end(),
                   [&](const DestroyerEv& destroy) { return destroy.Matches(ev, scope, false); });
  if (entry == m_destroyEvs.end()) return false;
  PtdObject* target = OwnerOf(collision->m_data.m_collider);
  if (!target || !target->RootTransform) return false;
  Destruct(target, *entry);
  return true;
}

void PtdDestroyer::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_destroyEvs);
}

// Plays the end of the target under the destroyer's node. The target's flags show it as busy until
// the tweens are over, and it is not deleted here: IsDestroyed is the signal for others to deal
// with it.
void PtdDestroyer::Destruct(PtdObject* target, const DestroyerEv& destroyerEv) {
  // Finished entries are removed here and not in the completion callback, where the chainer may
  // still be working with their tweens.
  m_made.remove_if([](const Made& made) { return made.done; });
  target->IsInAction = true;
  target->IsBeingDestroyed = true;
  Platform::LayoutRect& destroyerRect = *Owner()->RootTransform;
  Platform::Node* targetNode = target->RootTransform->GetNode();
  // The target goes under the destroyer first, so that the point below is measured in the
  // destroyer's space.
  targetNode->SetParent(destroyerRect.GetNode(), true);
  std::vector<Tween::ITween*> tweens;
  Made* made = nullptr;
  if (destroyerEv.m_destroyTweenId.empty()) {
    // The list keeps its elements in place, so this pointer stays good in the callback when later
    // calls add entries.
    made = &m_made.emplace_back();
    // For a destroyer of 200 by 100 and an anchor of (0.5, 0) the target moves to (100, 0) while
    // it shrinks to nothing.
    const Platform::Vec2 point =
        Platform::Mul(destroyerEv.m_anchorFromCenter, destroyerRect.RectSize());
    made->tweens.push_back(std::make_unique<Tween::CTweenMove>(
        targetNode, point, m_destroyTime, m_destroyEase, Tween::TargetType::LayoutRect));
    made->tweens.push_back(
        std::make_unique<Tween::CTweenScale>(targetNode, Platform::Vec2{0.f, 0.f}, m_destroyTime,
                                             0.f, m_destroyEase, Tween::TargetType::LayoutRect));
    for (const auto& tween : made->tweens) tweens.push_back(tween.get());
  } else if (target->Tweener) {
    // These tweens belong to the target's own Tweener, so no entry is made for them and made stays
    // null.
    tweens = target->Tweener->GetExistingTweens(destroyerEv.m_destroyTweenId);
  }
  const BaseSenderEv destroyed = destroyerEv.m_onDestroyedEv;
  // The flags change before the broadcast, so a listener already sees the target as destroyed. The
  // target is a plain pointer and must live until the tweens end.
  m_tweener->PlayOnly(tweens, [this, target, destroyed, made] {
    target->IsInAction = false;
    target->IsBeingDestroyed = false;
    target->IsDestroyed = true;
    BroadcastEvent(destroyed);
    if (made) made->done = true;
  });
}

void PtdDestroyer::UpdateComponent(float dt) {
  if (m_tweener) m_tweener->Update(dt);
}

void PtdDestroyer::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_destroyEvs", m_destroyEvs);
}

// ---- PtdRespawnable ----

void PtdRespawnable::InitComponent(Core::ISceneStarter*, IGameController*) {
  // Taken at init, so the origin is the owner's place before play moves it.
  CacheOrigin(*Owner());
}

void PtdRespawnable::Reinit() {
  PtdObject* owner = Owner();
  Platform::Node* node = owner->RootTransform->GetNode();
  // Scale 0 is the start of the pop below, which grows the owner to 1.
  ReturnToOrigin(*owner, ReturnPosition(), 0.f);
  // Drawn below its siblings while it pops in.
  node->SetAsFirstSibling();
  // The configured tween runs beside the pop and does not replace it.
  if (m_hasRespawnTween && owner->Tweener)
    owner->Tweener->PlayExistingTween(m_respawnTweenId, nullptr);
  // The pop lasts a third of m_respawnTime: 0.9 gives 0.3.
  auto pop = std::make_unique<Tween::CTweenScale>(
      node, Platform::Vec2{1.f, 1.f}, m_respawnTime / 3.f, m_respawnTime, Tween::Easing::OutBounce,
      Tween::TargetType::LayoutRect);
  pop->Start();
  m_tween = std::move(pop);
}

// Advances the pop and answers true while it runs. After its end, or without an earlier Reinit,
// the answer is false.
bool PtdRespawnable::Respawn(float dt) {
  if (m_tween && m_tween->UpdateTween(dt)) return true;
  m_tween.reset();
  return false;
}

void PtdRespawnable::Reflect(Platform::FieldVisitor& v) {
  v("m_respawnTime", m_respawnTime);
  v("m_hasRespawnPos", m_hasRespawnPos);
  v("m_respawnPos", m_respawnPos);
  v("m_hasRespawnTween", m_hasRespawnTween);
  v("m_respawnTweenId", m_respawnTweenId);
}

}  // namespace Halvane::Pretend
