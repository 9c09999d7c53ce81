/*
 * Keeps a simulated audio clock with its list of sounding voices and play history, and lets a
 * sound node's component drive whichever backend its world offers. A source's Play hands the
 * backend a clip and a question about its own activity, and keeps the returned id for later calls.
 * Each Advance first drops the voices whose question is answered with no, then moves the clock and
 * ends the clips that have run out. Voices point into the history by index, so trimming the
 * history must renumber them.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace Platform {

namespace {
float ClampVolume(float v) {
  if (!(v > 0.f)) return 0.f;  // NaN too
  return std::min(v, 1.f);
}
}  // namespace

// ---- HeadlessAudio ----

VoiceId HeadlessAudio::Play(const SoundClip& clip, float volume, bool loop,
                            std::function<bool()> keepPlaying) {
  // Trimming comes before the new record is added, so the index taken for the new voice below is
  // not shifted by it.
  ForgetOldPlays();
  const VoiceId id = nextId_++;
  const float v = ClampVolume(volume);
  history_.push_back({id, clip.name, now_, v, loop, std::nullopt});
  voices_.push_back({id, history_.size() - 1, std::max(0.0, static_cast<double>(clip.length)), v,
                     loop, std::move(keepPlaying)});
  return id;
}

// Drops the oldest finished plays but keeps every sounding one, whatever its age. With a limit of
// 3 and one voice sounding, nothing happens until 7 records are held; then that voice's record and
// the 3 newest finished ones stay, 4 in all.
void HeadlessAudio::ForgetOldPlays() {
  // Twice the limit before trimming to it, so a trim comes once in many plays.
  if (finishedPlaysKept_ == 0 || history_.size() < 2 * finishedPlaysKept_ + voices_.size()) return;
  std::vector<bool> sounding(history_.size(), false);
  for (const auto& v : voices_) sounding[v.record] = true;
  std::size_t finishedLeft = finishedPlaysKept_;
  std::vector<bool> keep(history_.size(), false);
  // Runs from the newest record back, so the allowance for finished plays goes to the latest ones.
  for (std::size_t i = history_.size(); i-- > 0;) {
    if (sounding[i]) {
      keep[i] = true;
    } else if (finishedLeft > 0) {
      keep[i] = true;
      --finishedLeft;
    }
  }
  // Old index to new index. Only kept records get a meaningful entry, which is enough because
  // every voice's record is kept.
  std::vector<std::size_t> moved(history_.size(), 0);
  std::vector<Played> kept;
  for (std::size_t i = 0; i < history_.size(); ++i) {
    if (!keep[i]) continue;
    moved[i] = kept.size();
    kept.push_back(std::move(history_[i]));
  }
  for (auto& v : voices_) v.record = moved[v.record];
  history_ = std::move(kept);
}

const HeadlessAudio::Voice* HeadlessAudio::Find(VoiceId voice) const {
  for (const auto& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

// Closes the history record before erasing the voice, since the record is found through it.
// Erasing shifts later voices down and invalidates references into the list, so callers must not
// go on with an old index or reference as if nothing moved.
void HeadlessAudio::End(std::size_t voiceIndex, double at) {
  history_[voices_[voiceIndex].record].end = at;
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(voiceIndex));
}

void HeadlessAudio::Stop(VoiceId voice) {
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].id == voice) return End(i, now_);
}

void HeadlessAudio::SetVolume(VoiceId voice, float volume) {
  for (auto& v : voices_)
    if (v.id == voice) v.volume = ClampVolume(volume);
}

bool HeadlessAudio::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

void HeadlessAudio::Advance(float dt) {
  // Voices whose owner went quiet stop at the moment they were last heard. Ask every voice
  // first: an answer must not see a half-updated list.
  std::vector<VoiceId> silenced;
  for (const auto& v : voices_)
    if (v.keepPlaying && !v.keepPlaying()) silenced.push_back(v.id);
  for (VoiceId id : silenced) Stop(id);

  // A negative or NaN frame time counts as zero, so the clock never runs backwards.
  now_ += std::max(0.0, static_cast<double>(dt));
  for (std::size_t i = 0; i < voices_.size();) {
    const Voice& v = voices_[i];
    const double ends = history_[v.record].start + v.length;
    if (!v.loop && now_ >= ends) {
      // The end is the clip's own end, not the frame's: a one-second clip started at 0 and passed
      // by a frame reaching 1.25 is recorded as ending at 1.0. The index stays put because the
      // next voice has moved into it.
      End(i, ends);
    } else {
      ++i;
    }
  }
}

std::vector<const HeadlessAudio::Played*> HeadlessAudio::Sounding() const {
  std::vector<const Played*> out;
  for (const auto& v : voices_) out.push_back(&history_[v.record]);
  return out;
}

float HeadlessAudio::VolumeOf(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0.f;
}

std::size_t HeadlessAudio::PlayCount(const std::string& clipName) const {
  return static_cast<std::size_t>(std::count_if(
      history_.begin(), history_.end(), [&](const Played& p) { return p.clip == clipName; }));
}

// ---- SoundSource ----

SoundSource::~SoundSource() { Stop(); }

AudioBackend* SoundSource::Backend() const {
  World* world = GetWorld();
  return world ? world->GetServices().audio : nullptr;
}

void SoundSource::SetClip(const SoundClip* clip) {
  Stop();
  clip_ = clip;
  clipName_ = clip ? clip->name : std::string();
}

void SoundSource::Play() {
  Stop();
  if (!clip_ || !IsActiveAndEnabled()) return;
  AudioBackend* backend = Backend();
  if (!backend) return;
  // The destructor stops the voice, so the question never outlives this source.
  voice_ = backend->Play(*clip_, volume_, loop_, [this] { return IsActiveAndEnabled(); });
  // The id and its backend are set and cleared together, so a refused play leaves neither behind.
  voiceBackend_ = voice_ ? backend : nullptr;
}

void SoundSource::Stop() {
  if (voice_ && voiceBackend_) voiceBackend_->Stop(voice_);
  voice_ = 0;
  voiceBackend_ = nullptr;
}

bool SoundSource::IsPlaying() const {
  // A hidden node is silent at once, even before the backend hears of it.
  return voice_ && voiceBackend_ && IsActiveAndEnabled() && voiceBackend_->IsPlaying(voice_);
}

void SoundSource::SetVolume(float volume) {
  volume_ = ClampVolume(volume);
  if (voice_ && voiceBackend_) voiceBackend_->SetVolume(voice_, volume_);
}

void SoundSource::OnEnabledChanged() {
  if (!Enabled()) Stop();
}

void SoundSource::Reflect(FieldVisitor& v) {
  v("clip", clipName_);
  v("volume", volume_);
  v("loop", loop_);
  if (v.IsLoading()) {
    volume_ = ClampVolume(volume_);
    // A clip of another name is no longer the configured one; the loader resolves the new name.
    if (clip_ && clip_->name != clipName_) {
      // SetClip(nullptr) also clears the configured name, so the freshly loaded one is saved and
      // put back.
      const std::string configured = clipName_;
      SetClip(nullptr);
      clipName_ = configured;
    }
  }
}

}  // namespace Platform
