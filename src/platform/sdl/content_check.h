#pragma once
// Checks of the pictures and sounds the content names, for --check-content: what the
// manifests promise must exist and be usable on this machine.
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/renderer.h"
#include "platform/sound_clip.h"
#include "platform/sprite.h"

namespace Platform {
class Content;
class Node;
}  // namespace Platform

namespace Platform::Sdl {

// One line per node of the content's templates that `check` finds fault with (it answers the
// fault, or nothing), naming the template: for settings only the code that runs them can
// judge, such as a parental gate that chance would pass.
using NodeCheck = std::function<std::string(const Node&)>;
std::vector<std::string> CheckTemplateNodes(Content& content, const NodeCheck& check);

// One line per sprite that cannot be drawn: an emoji the font lacks (or does not join), a
// drawing that is missing or broken, an unknown shape or source.
std::vector<std::string> CheckSprites(const std::vector<const Sprite*>& sprites,
                                      const RenderOptions& options);

// One line per drawing in `contentDir`/art that uses a filter, a mask or opacity: each makes
// its first drawing slow, and the first visit of a scene waits for it.
std::vector<std::string> CheckDrawingSpeed(const std::string& contentDir);

// One line per clip whose built file in `soundDir` is missing, unreadable, or not of the
// length the manifest states (the headless clock relies on it).
std::vector<std::string> CheckSounds(const std::vector<const SoundClip*>& clips,
                                     const std::string& soundDir);

// Every voice line and music loop of `contentDir`/sounds.json, one line each with the length of
// its built file in `soundDir` (voices with their words), then a line of totals: what a
// listen-check of the build goes through.
std::vector<std::string> ListVoicesAndMusic(const std::string& contentDir,
                                            const std::string& soundDir);

}  // namespace Platform::Sdl
