#pragma once
// Entry points of the fuzz targets: each takes one input and returns 0. A broken promise of
// the code under test (a round trip that changes its data) stops the process, as a crash
// would. libFuzzer calls them through fuzz_main.cpp; the corpus replay test calls them as
// plain functions.
#include <cstddef>
#include <cstdint>

namespace Fuzz {

// The input as a scene file and as a template file of a small content folder.
int SceneLoader(const std::uint8_t* data, std::size_t size);
// The input as the saved text of a record with a field of every kind.
int SavedRecord(const std::uint8_t* data, std::size_t size);
// The input as an input script, parsed and played into an empty world.
int InputScript(const std::uint8_t* data, std::size_t size);
// The input as one of the game's saved files (the first byte picks which, the second a
// scene); the shipped game starts on it and plays that scene.
int SavedScene(const std::uint8_t* data, std::size_t size);
// The input as a PNG file.
int Png(const std::uint8_t* data, std::size_t size);
// The input as Base64 text, and as bytes to encode.
int Base64(const std::uint8_t* data, std::size_t size);

// Stops the process with a message when `holds` is false.
void Require(bool holds, const char* what);

}  // namespace Fuzz
