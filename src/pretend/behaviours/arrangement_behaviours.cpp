/*
 * Slides child rectangles into centred rows or stacks, and swaps an image's sprite as events
 * choose a key and a value. The two arranging components watch their number of children, build a
 * set of slides when it changes and advance that set on later updates. PtdArrayable turns its
 * configured lists into a two-level map in InitComponent, looks up the current Key and Value there
 * in Render, and writes changes made by events to the owner's save data, from which OnLoaded
 * restores them. InitComponent has to come first, since an empty map makes Render do nothing.
 */
#include "pretend/behaviours/arrangement_behaviours.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "pretend/ptd_object.h"
#include "util/graphic_ext.h"
#include "util/layout_ext.h"
#include "util/string_ext.h"

namespace Halvane::Pretend {

// ---- slides ----

CAllignable::CAllignable(Platform::LayoutRect* layoutRect, Platform::Vec2 end, float time)
    : m_layoutRect(layoutRect),
      m_start(layoutRect->AnchoredPosition()),
      m_end(end),
      m_timer(time) {}

void CAllignable::Arrange(float dt) {
  m_timer.UpdateTimer(dt);
  // Held within 0 to 1, so a unit rests exactly on its end once time is up. A quarter of the way
  // from x 0 to x 100 it stands at 25.
  const float progress = std::min(1.f, std::max(0.f, m_timer.GetPercentage()));
  m_layoutRect->SetAnchoredPosition(m_start + (m_end - m_start) * progress);
}

// The list is taken by value because it is sorted here; children with equal x keep their given
// order.
CAlligner::CAlligner(std::vector<Platform::LayoutRect*> children, float time, float spacing) {
  std::stable_sort(children.begin(), children.end(),
                   [](const Platform::LayoutRect* a, const Platform::LayoutRect* b) {
                     return a->AnchoredPosition().x < b->AnchoredPosition().x;
                   });
  float rowWidth = 0.f;
  for (const Platform::LayoutRect* child : children) rowWidth += child->Width();
  // The test for empty guards the unsigned size() - 1, which would wrap to a huge number.
  if (!children.empty()) rowWidth += spacing * static_cast<float>(children.size() - 1);
  // The row is centred on 0. Widths 100 and 50 with spacing 10 make 160, so the cursor starts at
  // -80, and the targets are x -30 and then 55.
  float cursor = -rowWidth / 2.f;
  for (Platform::LayoutRect* child : children) {
    m_units.emplace_back(
        child, Platform::Vec2{cursor + child->Width() / 2.f, child->Height() / 2.f}, time);
    cursor += child->Width() + spacing;
  }
}

void CAlligner::Arrange(float dt) {
  for (CAllignable& unit : m_units) unit.Arrange(dt);
}

CStacker::CStacker(const std::vector<Platform::LayoutRect*>& children, Platform::Vec2 start,
                   UI::SwipeAxis axis, std::int32_t direction, float spacing, float time) {
  Platform::Vec2 slot = start;
  // Direction scales the child's size but not the spacing, which carries its own sign: height 100,
  // direction -1 and spacing -10 move the next slot by -110. The first child goes to start itself.
  const auto sense = static_cast<float>(direction);
  for (Platform::LayoutRect* child : children) {
    m_units.emplace_back(child, slot, time);
    if (axis == UI::SwipeAxis::Horizontal) {
      slot.x += child->Width() * sense + spacing;
    } else {
      slot.y += child->Height() * sense + spacing;
    }
  }
}

void CStacker::Arrange(float dt) {
  for (CAllignable& unit : m_units) unit.Arrange(dt);
}

// The pointers are borrowed from the children and are valid only as long as those live.
std::vector<Platform::LayoutRect*> ChildRects(const Platform::Node& node) {
  std::vector<Platform::LayoutRect*> rects;
  rects.reserve(node.ChildCount());
  for (const auto& child : node.Children()) rects.push_back(&child->Rect());
  return rects;
}

// ---- PtdAllignable, PtdStackable ----

namespace {

// Arranges while the node keeps its number of children; a new number builds a new arranger
// (from the next frame on), no children drops it.
template <class Arranger, class Build>
void ArrangeChildren(const Platform::Node& node, std::int32_t& childCount,
                     std::unique_ptr<Arranger>& arranger, float dt, Build build) {
  const auto count = static_cast<std::int32_t>(node.ChildCount());
  if (count == childCount) {
    if (arranger) arranger->Arrange(dt);
    return;
  }
  childCount = count;
  if (count == 0) {
    arranger.reset();
  } else {
    // New slides begin at the children's present positions, so a child caught in mid-slide
    // continues from where it is.
    arranger = build(ChildRects(node));
  }
}

}  // namespace

void PtdAllignable::UpdateComponent(float dt) {
  ArrangeChildren(*GetNode(), m_childCount, m_arranger, dt,
                  [this](std::vector<Platform::LayoutRect*> rects) {
                    return std::make_unique<CAlligner>(std::move(rects), m_duration, m_spacing);
                  });
}

void PtdAllignable::Reflect(Platform::FieldVisitor& v) {
  v("m_duration", m_duration);
  v("m_spacing", m_spacing);
}

// Children are stacked in their order under the node, whereas the row sorts them by x.
void PtdStackable::UpdateComponent(float dt) {
  ArrangeChildren(*GetNode(), m_childCount, m_stacker, dt,
                  [this](const std::vector<Platform::LayoutRect*>& rects) {
                    return std::make_unique<CStacker>(rects, m_startPos, m_axis, m_direction,
                                                      m_spacing, m_duration);
                  });
}

void PtdStackable::Reflect(Platform::FieldVisitor& v) {
  v("m_axis", m_axis);
  v("m_direction", m_direction);
  v("m_spacing", m_spacing);
  v("m_startPos", m_startPos);
  v("m_duration", m_duration);
}

// ---- PtdArrayable ----

void ArrayImageData::Reflect(Platform::FieldVisitor& v) {
  v("m_id", m_id);
  v("m_valueData", m_valueData);
}

void PtdArrayable::InitComponent(Core::ISceneStarter* sceneStarter,
                                 IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  Key = m_defaultKeyId;
  Value = m_defaultValueId;
  // Without this a second initialisation would report every key as a duplicate.
  m_collections.clear();
  const std::string where = "image array on " + GetNode()->Path();
  for (const ArrayImageData& keyData : m_keyData) {
    auto [entry, added] = m_collections.try_emplace(keyData.m_id);
    if (!added) {
      Platform::Log::Error(where + " has the key \"" + keyData.m_id +
                           "\" twice; the first is kept");
      // Skips all values of the repeated key; they are not merged into the first entry.
      continue;
    }
    for (const SpriteData& value : keyData.m_valueData) {
      if (!entry->second.try_emplace(value.m_id, value.m_sprite).second) {
        Platform::Log::Error(where + " has the value \"" + value.m_id + "\" twice under \"" +
                             keyData.m_id + "\"; the first is kept");
      }
    }
  }
  if (m_target) {
    // Remembered for Reinit, before an event can make Render change the alpha or the size.
    m_originAlpha = ImageExtensions::Alpha(*m_target);
    m_originScale = LayoutRectExtensions::Scale(m_target->Rect());
  } else {
    Platform::Log::Error(where + " has no target image");
  }
  // The first drawing sets only the sprite; size and alpha stay as they were set up.
  Render(true);
}

// An unknown key changes nothing at all. A known key with an unknown value keeps the old sprite
// but still switches m_curValueData, so animations follow the key.
void PtdArrayable::Render(bool isInit) {
  const auto keyEntry = m_collections.find(Key);
  if (keyEntry == m_collections.end()) return;
  const auto valueEntry = keyEntry->second.find(Value);
  if (valueEntry != keyEntry->second.end() && m_target) {
    m_target->SetSprite(valueEntry->second);
    if (!isInit) {
      if (m_maxSize > 0.f) ImageExtensions::SetMaxSize(*m_target, m_maxSize);
      ImageExtensions::SetAlpha(*m_target, m_onAppearAlpha);
    }
  }
  for (const ArrayImageData& keyData : m_keyData) {
    if (StringExt::IsEqual(keyData.m_id, Key)) {
      // Points into m_keyData, so that list must not be resized while this is in use.
      m_curValueData = &keyData.m_valueData;
      break;
    }
  }
}

void PtdArrayable::SavePair(const char* key, std::string value) {
  // The component id is part of the entry's name, which keeps components with different ids on one
  // owner from overwriting each other.
  Owner()->ObjectData->InsertPair(KVData(key + ComponentId(), std::move(value)));
}

bool PtdArrayable::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  // Asked after the base class has handled the event, which it does even for an inactive
  // component.
  if (!IsActive()) return false;
  const auto matches = [&](const BaseReceiverEv& receiver) {
    return receiver.Matches(ev, scope, false);
  };
  // The lists are tried in a fixed order and the first match ends the search, so an event found
  // among both keys and values changes only the key. The event's id itself becomes the new Key,
  // and has to be one of the configured ids to show anything.
  if (std::any_of(m_keyEvs.begin(), m_keyEvs.end(), matches)) {
    Key = ev.m_eventId;
    SavePair(SaveKeys::ArrayableKey, Key);
    Render(false);
    return true;
  }
  if (std::any_of(m_valueEvs.begin(), m_valueEvs.end(), matches)) {
    Value = ev.m_eventId;
    SavePair(SaveKeys::ArrayableValue, Value);
    Render(false);
    return true;
  }
  for (std::size_t i = 0; i < m_selectKeyEvs.size(); ++i) {
    SelectArrayEv& stepper = m_selectKeyEvs[i];
    if (!stepper.Matches(ev, scope, false)) continue;
    // A stepper without ids has nothing to select.
    if (stepper.m_ids.empty()) return true;
    Key = stepper.GetSelected();
    SavePair(SaveKeys::ArrayableKey, Key);
    // The stepper's index is saved beside the key, so that OnLoaded knows which stepper to set to
    // it.
    Owner()->ObjectData->InsertPair(
        KVData(SaveKeys::ArrayableSelectKey + ComponentId(), static_cast<std::int32_t>(i)));
    Render(false);
    return true;
  }
  const auto anim = std::find_if(m_animEvs.begin(), m_animEvs.end(), matches);
  if (anim != m_animEvs.end()) {
    if (m_curValueData) PlayAnimation(*anim);
    return true;
  }
  return false;
}

// Has to name the same four lists that OnReceiveEvent tests; a list added to one belongs in the
// other.
void PtdArrayable::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_keyEvs);
  out.Add(m_valueEvs);
  out.Add(m_selectKeyEvs);
  out.Add(m_animEvs);
}

// Needs m_curValueData, which the caller checks. One segment is made for each sprite, so four
// sprites give four segments, each with the event's m_duration. A tween still running is replaced.
void PtdArrayable::PlayAnimation(const ArrayableAnimEv& ev) {
  std::vector<Tween::TweenLerpData> segments;
  segments.reserve(m_curValueData->size());
  for (std::size_t i = 0; i < m_curValueData->size(); ++i)
    segments.emplace_back(0.f, 1.f, ev.m_duration, 0.f);
  m_animTween = std::make_unique<Tween::CTween<Tween::TweenAnimData>>(this, GetNode()->Name());
  m_animTween->Play(std::move(segments), Tween::LoopData(0));
}

void PtdArrayable::UpdateComponent(float dt) {
  if (m_animTween && !m_animTween->UpdateTween(dt)) m_animTween.reset();
}

Tween::TweenAnimData& PtdArrayable::GetTargetData(Tween::TweenAnimData& data) {
  // A single placeholder number: SetTargetData ignores it and picks the sprite by segment index.
  data.TargetData.assign(1, 0.f);
  return data;
}

void PtdArrayable::SetTargetData(const Tween::TweenAnimData& data) {
  if (!m_curValueData || !m_target || data.CurIdx < 0) return;
  const auto index = static_cast<std::size_t>(data.CurIdx);
  // An event may switch to a shorter list while the tween runs; index 3 in a list of two then
  // leaves the sprite alone.
  if (index < m_curValueData->size()) m_target->SetSprite((*m_curValueData)[index].m_sprite);
}

void PtdArrayable::Reinit() {
  PtdComponentActive::Reinit();
  if (!m_target) return;
  ImageExtensions::SetAlpha(*m_target, m_originAlpha);
  LayoutRectExtensions::SetScale(m_target->Rect(), m_originScale.x, m_originScale.y);
}

void PtdArrayable::OnLoaded() {
  PtdComponentActive::OnLoaded();
  const SaveObjectData& data = *Owner()->ObjectData;
  std::string saved;
  if (data.TryGetString(SaveKeys::ArrayableKey + ComponentId(), saved)) {
    // Drawn first with the value still in place; a saved value below then draws the full pair. If
    // only one was saved, the other keeps its present setting.
    Key = saved;
    Render(false);
  }
  if (data.TryGetString(SaveKeys::ArrayableValue + ComponentId(), saved)) {
    Value = saved;
    Render(false);
  }
  std::int32_t stepper = 0;
  // A stepper number from an older or damaged file may name no stepper.
  if (data.TryGetInt(SaveKeys::ArrayableSelectKey + ComponentId(), stepper) && stepper >= 0 &&
      stepper < static_cast<std::int32_t>(m_selectKeyEvs.size())) {
    // Comes last because it passes on the Key restored above.
    m_selectKeyEvs[static_cast<std::size_t>(stepper)].SetSelected(Key);
  }
}

void PtdArrayable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_keyEvs", m_keyEvs);
  v("m_valueEvs", m_valueEvs);
  v("m_selectKeyEvs", m_selectKeyEvs);
  v("m_animEvs", m_animEvs);
  v("m_target", m_target);
  v("m_keyData", m_keyData);
  v("m_maxSize", m_maxSize);
  v("m_defaultKeyId", m_defaultKeyId);
  v("m_defaultValueId", m_defaultValueId);
  v("m_onAppearAlpha", m_onAppearAlpha);
}

}  // namespace Halvane::Pretend
