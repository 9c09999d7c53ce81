/*
 * Plays clips through two layered backends. The inner one drives SDL_mixer channels and hands a
 * clip it cannot sound to a silent clock; the outer one opens the inner one on a separate thread
 * and uses a silent clock of its own until that is done. Each layer gives out its own voice ids
 * and maps them to those of the layer below. Advance has to be called regularly: it collects the
 * opened device, moves the silent clocks on and forgets ended voices. Except for the opener, the
 * work is meant for one thread, as the voice maps have no lock.
 */
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/log.h"

namespace Platform::Sdl {

namespace {
constexpr int kChannels = 32;

// Volumes outside 0 to 1 are clamped; 0.5 becomes 64 of SDL_mixer's 128.
int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(const std::string& soundDir, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("No sound device is available (") + SDL_GetError() + ").";
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (error) *error = std::string("No sound device can be opened (") + Mix_GetError() + ").";
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudio> audio(new MixerAudio());
  // Set only after the device is open, so that the destructor undoes exactly what was started; the
  // failures above undo their own steps.
  audio->opened_ = true;
  audio->soundDir_ = soundDir;
  const int channels = Mix_AllocateChannels(kChannels);
  // One entry per channel really allocated. Zero means no voice yet, which works because ids start
  // at 1.
  audio->channelVoice_.assign(static_cast<std::size_t>(std::max(channels, 0)), 0);
  return audio;
}

MixerAudio::~MixerAudio() {
  if (!opened_) return;
  // Channels must be silent before their chunks are freed, and the chunks must go before the mixer
  // closes.
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::ChunkFor(const SoundClip& clip) {
  if (clip.source.empty()) return nullptr;
  const std::string file = soundDir_.empty() ? clip.source : soundDir_ + "/" + clip.source;
  // The null entry goes in before loading and stays if that fails, so a bad file is logged once
  // and not tried at each play.
  auto [it, fresh] = chunks_.try_emplace(file, nullptr);
  if (fresh) {
    if (!Files::FileExists(file)) {
      Log::Error("sound \"" + clip.name + "\" has no file " + file);
    } else {
      it->second = Mix_LoadWAV(file.c_str());
      if (!it->second)
        Log::Error("sound \"" + clip.name + "\" cannot be read from " + file + ": " +
                   Mix_GetError());
    }
  }
  return it->second;
}

VoiceId MixerAudio::Play(const SoundClip& clip, float volume, bool loop,
                         std::function<bool()> keepPlaying) {
  Voice v;
  v.keepPlaying = std::move(keepPlaying);
  if (Mix_Chunk* chunk = ChunkFor(clip)) {
    // The first -1 asks for a free channel, and a loop count of -1 repeats without end. With no
    // channel free the result is -1 and the voice goes to the silent clock.
    v.channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (v.channel >= 0 && static_cast<std::size_t>(v.channel) < channelVoice_.size()) {
      Mix_Volume(v.channel, MixVolume(volume));
      // The pause call for all channels held only those playing at that time, so a voice started
      // later has to be held by itself.
      if (paused_) Mix_Pause(v.channel);
    } else {
      v.channel = -1;
    }
  }
  if (v.channel < 0) {
    // The keepPlaying callback is not passed on, because Advance asks it for silent and sounding
    // voices alike.
    v.silent = silentClock_.Play(clip, volume, loop, {});
    if (v.silent == 0) return 0;
  }
  const VoiceId id = nextId_++;
  if (v.channel >= 0) channelVoice_[static_cast<std::size_t>(v.channel)] = id;
  voices_.emplace(id, std::move(v));
  return id;
}

bool MixerAudio::Sounding(VoiceId id, const Voice& v) const {
  if (v.channel < 0) return silentClock_.IsPlaying(v.silent);
  // Channels are reused: if voice 5 ended on channel 3 and voice 9 plays there now, the channel is
  // busy but voice 5 is over. Stop and SetVolume rely on this to leave voice 9 alone. A paused
  // channel still counts as playing.
  return channelVoice_[static_cast<std::size_t>(v.channel)] == id && Mix_Playing(v.channel) != 0;
}

void MixerAudio::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (it->second.channel < 0)
    silentClock_.Stop(it->second.silent);
  else if (Sounding(voice, it->second))
    Mix_HaltChannel(it->second.channel);
  voices_.erase(it);
}

void MixerAudio::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !Sounding(voice, it->second)) return;
  if (it->second.channel < 0)
    silentClock_.SetVolume(it->second.silent, volume);
  else
    Mix_Volume(it->second.channel, MixVolume(volume));
}

bool MixerAudio::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Sounding(voice, it->second);
}

void MixerAudio::Advance(float dt) {
  if (paused_) return;
  silentClock_.Advance(dt);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    bool ended = !Sounding(it->first, v);
    // The callback runs in the middle of this walk over the map, so it must not stop its own
    // voice.
    if (!ended && v.keepPlaying && !v.keepPlaying()) {
      if (v.channel < 0)
        silentClock_.Stop(v.silent);
      else
        Mix_HaltChannel(v.channel);
      ended = true;
    }
    it = ended ? voices_.erase(it) : std::next(it);
  }
}

void MixerAudio::SetPaused(bool paused) {
  // Play and Advance go by the flag too, so silent voices stand still along with the channels.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

DeviceAudio::DeviceAudio(const std::string& soundDir) : soundDir_(soundDir) {
  // Starting the sound library and finding no device can take a hundred milliseconds (SDL
  // waits for its device watcher to stop): the window's first frames do not wait for that.
  opener_ = SDL_CreateThread(
      [](void* self) {
        auto* audio = static_cast<DeviceAudio*>(self);
        audio->opened_ = MixerAudio::Open(audio->soundDir_, &audio->error_);
        // The release store comes last: whoever reads true with an acquire load also sees opened_
        // and error_ complete.
        audio->finished_.store(true, std::memory_order_release);
        return 0;
      },
      "sound device", this);
  if (!opener_) {
    error_ = std::string("No sound device can be opened (") + SDL_GetError() + ").";
    // Without a thread the attempt counts as finished, so TakeDevice reports the error and silence
    // goes on.
    finished_.store(true, std::memory_order_release);
  }
}

DeviceAudio::~DeviceAudio() {
  // The opener writes into this object, so it must end before the members do. After TakeDevice the
  // pointer is null and there is nothing left to wait for.
  if (opener_) SDL_WaitThread(opener_, nullptr);
  voices_.clear();
  device_.reset();
  opened_.reset();
}

void DeviceAudio::TakeDevice() {
  if (taken_ || !finished_.load(std::memory_order_acquire)) return;
  // From here on the outcome is final, and later calls return at once.
  taken_ = true;
  if (opener_) SDL_WaitThread(opener_, nullptr);
  opener_ = nullptr;
  device_ = std::move(opened_);
  if (!device_) {
    Log::Error(error_ + " The game plays in silence.");
    return;
  }
  // Before the voices move over, so that those started below are held as well.
  if (paused_) device_->SetPaused(true);
  for (auto& [id, route] : voices_) {
    if (route.device || !silent_.IsPlaying(route.inner)) continue;
    const VoiceId sounding = device_->Play(route.clip, route.volume, route.loop, route.keepPlaying);
    // The device refused the clip, so the voice simply stays on the silent clock.
    if (sounding == 0) continue;
    silent_.Stop(route.inner);
    // Only the route changes; the id the caller holds stays valid. The clip and callback kept for
    // the restart are dropped.
    route = Route{true, sounding, {}, 0.f, false, {}};
  }
}

bool DeviceAudio::WaitForDevice() {
  while (!finished_.load(std::memory_order_acquire)) SDL_Delay(1);
  TakeDevice();
  return DeviceOpen();
}

VoiceId DeviceAudio::Play(const SoundClip& clip, float volume, bool loop,
                          std::function<bool()> keepPlaying) {
  TakeDevice();
  const bool device = device_ != nullptr;
  Route route{device, 0, {}, volume, loop, {}};
  if (!device && !taken_) {  // the device may still open
    route.clip = clip;
    // Copied here because the original is moved into the backend just below.
    route.keepPlaying = keepPlaying;
  }
  route.inner = Of(device).Play(clip, volume, loop, std::move(keepPlaying));
  if (route.inner == 0) return 0;
  const VoiceId id = nextId_++;
  voices_.emplace(id, std::move(route));
  return id;
}

void DeviceAudio::Stop(VoiceId voice) {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Of(it->second.device).Stop(it->second.inner);
  voices_.erase(it);
}

void DeviceAudio::SetVolume(VoiceId voice, float volume) {
  if (const auto it = voices_.find(voice); it != voices_.end()) {
    // Remembered so that a restart on the device uses the latest volume, not the one given to
    // Play.
    it->second.volume = volume;
    Of(it->second.device).SetVolume(it->second.inner, volume);
  }
}

bool DeviceAudio::IsPlaying(VoiceId voice) const {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  // A route is marked for the device only when device_ exists, and it is then kept until
  // destruction.
  return it->second.device ? device_->IsPlaying(it->second.inner)
                           : silent_.IsPlaying(it->second.inner);
}

void DeviceAudio::Advance(float dt) {
  // Ahead of the pause check, so a device that opens while the game is paused is still taken over.
  TakeDevice();
  if (paused_) return;
  silent_.Advance(dt);
  if (device_) device_->Advance(dt);
  std::erase_if(voices_, [this](const auto& v) { return !IsPlaying(v.first); });
}

void DeviceAudio::SetPaused(bool paused) {
  paused_ = paused;
  if (device_) device_->SetPaused(paused);
}

}  // namespace Platform::Sdl
