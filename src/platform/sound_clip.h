#pragma once
// A named sound: what a sound source plays. Where its samples come from is the resources'
// and the audio backend's business; the length lets a headless run keep time without them.
#include <string>

namespace Platform {

struct SoundClip {
  std::string name;
  float length = 0.f;  // seconds
  std::string source;  // where the samples are, e.g. a rendered file in the build folder
};

}  // namespace Platform
