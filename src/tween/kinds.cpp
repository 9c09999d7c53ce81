/*
 * Turns lists of tween records into the start-to-end segments that the base class's m_tween runs.
 * Constructors only store the records and check the definition; the work happens in Play, which
 * returns at once unless Playable() holds. Move, scale, fade and colour then pass the property's
 * current floats through ChainSegments, while rotation chains its own segments to adjust each
 * start angle. A number tween makes a single segment from its stored ends.
 */
#include "tween/kinds.h"

#include <cstddef>

namespace Halvane::Tween {

namespace {

// The property's current value as `count` floats; a target that hands out fewer leaves zeros.
template <class T>
std::vector<float> ReadCurrent(CTween<T>& tween, std::size_t count) {
  std::vector<float> current = tween.Values();
  // Also cuts a longer reading. The length matters: ChainSegments indexes this array by the end's
  // slots, and a segment takes its length from its start.
  current.resize(count, 0.f);
  return current;
}

// One segment per record; each starts where the previous one ends.
template <class Record, class ValueOf>
std::vector<TweenLerpData> ChainSegments(std::vector<float> current,
                                         const std::vector<Record>& records, ValueOf valueOf) {
  std::vector<TweenLerpData> segments;
  segments.reserve(records.size());
  for (const Record& record : records) {
    std::vector<float> end = valueOf(record);
    // By is relative to the previous segment's end, not to the first reading: from 10, the records
    // By 5, To 3, By 2 give 10 to 15, 15 to 3, 3 to 5.
    if (record.m_tween.m_tweenType == TweenType::By)
      for (std::size_t i = 0; i < end.size(); ++i) end[i] += current[i];
    segments.emplace_back(current, end, record.m_tween);
    // Only after the segment has taken its copy of both arrays may end be moved away.
    current = std::move(end);
  }
  return segments;
}

// The number of floats must match the count given to ReadCurrent in Play: two here, four for a
// colour.
std::vector<float> Floats(Platform::Vec2 v) { return {v.x, v.y}; }
std::vector<float> Floats(Platform::Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

CTweenMove::CTweenMove(std::string id, std::unique_ptr<ITweenTarget<TweenMoveData>> target,
                       std::vector<MoveData> moveData, LoopData loop)
    : CTweenBase(std::move(id), std::move(target), loop), m_data(std::move(moveData)) {
  // Tests the member because the parameter has already been moved from.
  CheckDefinition(nullptr, std::nullopt, !m_data.empty(), "move");
}

void CTweenMove::Play() {
  if (!Playable()) return;
  // The position is read anew on each play, so a By move played again starts from wherever the
  // property is by then.
  m_tween.Play(ChainSegments(ReadCurrent(m_tween, 2), m_data,
                             [](const MoveData& r) { return Floats(r.m_pos); }),
               m_loop);
}

CTweenScale::CTweenScale(std::string id, std::unique_ptr<ITweenTarget<TweenScaleData>> target,
                         std::vector<ScaleData> data, LoopData loop)
    : CTweenBase(std::move(id), std::move(target), loop), m_data(std::move(data)) {
  CheckDefinition(nullptr, std::nullopt, !m_data.empty(), "scale");
}

void CTweenScale::Play() {
  if (!Playable()) return;
  m_tween.Play(ChainSegments(ReadCurrent(m_tween, 2), m_data,
                             [](const ScaleData& r) { return Floats(r.m_scale); }),
               m_loop);
}

CTweenRotation::CTweenRotation(std::string id,
                               std::unique_ptr<ITweenTarget<TweenRotationData>> target,
                               std::vector<RotationData> data, LoopData loop)
    : CTweenBase(std::move(id), std::move(target), loop), m_data(std::move(data)) {
  CheckDefinition(nullptr, std::nullopt, !m_data.empty(), "rotation");
}

void CTweenRotation::Play() {
  if (!Playable()) return;
  float current = ReadCurrent(m_tween, 1)[0];
  std::vector<TweenLerpData> segments;
  segments.reserve(m_data.size());
  for (const RotationData& record : m_data) {
    // At 350, To 10 runs from -10 to 10, a turn of 20 degrees instead of 340. Exactly 180 is left
    // alone.
    const float start = current > 180.f ? current - 360.f : current;
    // A By segment adds to the start it really has, so it never gains a full turn.
    const float end =
        record.m_tween.m_tweenType == TweenType::By ? start + record.m_rotation : record.m_rotation;
    segments.emplace_back(start, end, record.m_tween);
    // Stored unadjusted; the next pass brings it below 0 if needed, so an end of 270 becomes a
    // start of -90.
    current = end;
  }
  m_tween.Play(std::move(segments), m_loop);
}

CTweenFade::CTweenFade(std::string id, std::unique_ptr<ITweenTarget<TweenFadeData>> target,
                       std::vector<FadeData> fadeData, LoopData loop, bool shouldFlipOnStart)
    : CTweenBase(std::move(id), std::move(target), loop),
      m_data(std::move(fadeData)),
      m_shouldFlipOnStart(shouldFlipOnStart) {
  CheckDefinition(nullptr, std::nullopt, !m_data.empty(), "fade");
}

void CTweenFade::Play() {
  if (!Playable()) return;
  // Must come before ReadCurrent, so that the first segment starts from the flipped alpha. A last
  // alpha of 1 gives 0; anything below 1, such as 0.5, gives 1.
  if (m_shouldFlipOnStart && !m_data.empty())
    m_tween.Values(std::vector<float>{m_data.back().m_alpha >= 1.f ? 0.f : 1.f});
  m_tween.Play(ChainSegments(ReadCurrent(m_tween, 1), m_data,
                             [](const FadeData& r) { return std::vector<float>{r.m_alpha}; }),
               m_loop);
}

CTweenColor::CTweenColor(std::string id, std::unique_ptr<ITweenTarget<TweenColorData>> target,
                         std::vector<ColorData> data, LoopData loop)
    : CTweenBase(std::move(id), std::move(target), loop), m_data(std::move(data)) {
  CheckDefinition(nullptr, std::nullopt, !m_data.empty(), "colour");
}

void CTweenColor::Play() {
  if (!Playable()) return;
  m_tween.Play(ChainSegments(ReadCurrent(m_tween, 4), m_data,
                             [](const ColorData& r) { return Floats(r.m_color); }),
               m_loop);
}

CTweenNumber::CTweenNumber(std::string id, std::unique_ptr<ITweenTarget<TweenNumberData>> target,
                           NumberData data, LoopData loop)
    : CTweenBase(std::move(id), std::move(target), loop), m_data(std::move(data)) {
  // Passes true because a number tween holds exactly one record, so there is no list that could be
  // empty.
  CheckDefinition(nullptr, std::nullopt, true, "number");
}

void CTweenNumber::Play() {
  if (!Playable()) return;
  m_tween.Play(TweenLerpData(m_data.m_from, m_data.m_to,
                             TweenData(TweenType::To, m_data.m_easeType, m_data.m_timeData)),
               m_loop);
}

}  // namespace Halvane::Tween
