/*
 * Reads the finished frame as raw RGB, turns it the right way up, encodes it and passes it to the
 * native side as two strings, the Base64 picture and a new file name. Both cameras run the same
 * Capture routine, which takes its reader and bridge from NativeServices. The bridge's return
 * value tells a missing plugin from a call that was made. DesktopCameraBridge takes the same two
 * strings and writes the picture as a file.
 */
#include "periphery/camera.h"

#include <cstdlib>
#include <fstream>
#include <span>

#include "periphery/plain_names.h"
#include "platform/base64.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/png.h"
#include "platform/random.h"

namespace Halvane::Native {

namespace {

// The prefix is taken by value, so it lives in the routine's own frame across the wait. `services`
// is held as a bare pointer and must outlive the routine.
Platform::Routine Capture(std::string fileName, NativeServices* services, bool keep) {
  co_await Platform::EndOfFrame{};
  std::vector<std::uint8_t> png;
  // Without `keep` the frame is still read and encoded; the routine ends just before the
  // hand-over.
  if (!CaptureScreenPng(services->screen, png) || !keep) co_return;
  const std::vector<std::string> args{Platform::Base64Encode(png), NewCaptureFileName(fileName)};
  const bool handed =
      services->bridge &&
      services->bridge->CallStatic(CAndroidCamera::kPluginClass, CAndroidCamera::kSaveMethod, args);
  // A null bridge and a refused call count alike as a missing plugin.
  if (!handed && !services->reportedMissing) {
    services->reportedMissing = true;
    Platform::Log::Error("screen capture: no camera plugin on this device, pictures are not kept");
  }
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

}  // namespace

NativeServices& NativeServices::Global() {
  static NativeServices services;
  return services;
}

bool CaptureScreenPng(IScreenReader* screen, std::vector<std::uint8_t>& png) {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  // The sizes are widened before multiplying, so the product is not computed in int. A 2 x 2
  // screen must give exactly 12 bytes; the row copies below rely on that.
  if (!screen || !screen->ReadScreenRgb(width, height, rgb) || width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3u) {
    Platform::Log::Error("screen capture: the screen cannot be read");
    return false;
  }
  // The read-back starts at the bottom row; a PNG starts at the top one.
  const std::size_t row = static_cast<std::size_t>(width) * 3u;
  std::vector<std::uint8_t> topDown(rgb.size());
  // With a height of 3, row 0 of the read-back lands in row 2, row 1 stays and row 2 lands in row
  // 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                topDown.begin() +
                    static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
  std::string error;
  if (!Platform::EncodePngRgb(width, height, topDown, png, &error)) {
    Platform::Log::Error("screen capture: " + error);
    return false;
  }
  return true;
}

std::string NewCaptureFileName(const std::string& prefix) {
  return prefix + Platform::NewUniqueId() + ".png";
}

Platform::Routine CAndroidCamera::CaptureScreen() {
  // Null services are resolved here, at each capture, not when the camera is made.
  return Capture(m_fileName, m_services ? m_services : &NativeServices::Global(), true);
}

Platform::Routine CIosCamera::CaptureScreen() {
  return Capture({}, &NativeServices::Global(), false);
}

bool RecordingNativeBridge::CallStatic(const std::string& className, const std::string& method,
                                       const std::vector<std::string>& args) {
  if (m_missing) return false;
  m_calls.push_back({className, method, args});
  return true;
}

bool DesktopCameraBridge::CallStatic(const std::string& className, const std::string& method,
                                     const std::vector<std::string>& args) {
  // False stands for a missing plugin, so it is returned just for another class, method or
  // argument count. Failures further down are logged and still return true.
  if (className != CAndroidCamera::kPluginClass || method != CAndroidCamera::kSaveMethod ||
      args.size() != 2)
    return false;
  std::vector<std::uint8_t> png;
  Platform::PixelImage check;
  if (!Platform::Base64Decode(args[0], png) || !Platform::DecodePng(png, check)) {
    Platform::Log::Error("screen capture: the picture is no PNG image");
    return true;  // the plugin was there; the picture was bad
  }
  // The prefix is content, but the name still must not leave the folder.
  if (!Halvane::Periphery::IsPlainFileName(args[1]) ||
      !Platform::Files::CreateDirectory(m_folder) ||
      !Platform::Files::WriteBytes(Platform::Files::Join(m_folder, args[1]), png))
    Platform::Log::Error("screen capture: could not save " + args[1] + " in " + m_folder);
  return true;
}

std::string DesktopCameraBridge::PicturesFolder() {
  const std::string home = Home();
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string config = configHome && configHome[0] ? std::string(configHome)
                                                         : Platform::Files::Join(home, ".config");
  std::ifstream dirs(Platform::Files::Join(config, "user-dirs.dirs"));
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    // The prefix test comes first: it rejects an empty line before back() is called on it.
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // With a home of /home/u, "$HOME/Shots" becomes /home/u/Shots. A value that is still not an
    // absolute path is skipped and the search goes on.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return Platform::Files::Join(home, "Pictures");
}

}  // namespace Halvane::Native
