#pragma once
// Pictures of the whole screen for the device's photo gallery: the frame is read back once it
// is completely drawn, encoded as PNG and Base64, and handed with a unique file name to the
// native camera plugin. Where the device has no plugin, the capture is dropped with a log line.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/routine.h"

namespace Halvane::Native {

// What the screen shows now. Read after drawing: 8-bit RGB, rows from the bottom (the
// lower-left corner first), as a y-up screen read-back gives them.
class IScreenReader {
 public:
  virtual ~IScreenReader() = default;
  virtual bool ReadScreenRgb(int& width, int& height, std::vector<std::uint8_t>& rgb) = 0;
};

// The device's native side: static methods of native classes, called with the app's current
// activity before the given arguments.
class INativeBridge {
 public:
  virtual ~INativeBridge() = default;
  // False when the class or the current activity is missing; nothing is called then.
  virtual bool CallStatic(const std::string& className, const std::string& method,
                          const std::vector<std::string>& args) = 0;
};

// The reader and the bridge of the running program; set up by the program (or a test), used
// by cameras made without their own.
struct NativeServices {
  IScreenReader* screen = nullptr;
  INativeBridge* bridge = nullptr;
  // A missing plugin is reported once per run, not once per picture.
  bool reportedMissing = false;

  static NativeServices& Global();
};

class ICamera {
 public:
  virtual ~ICamera() = default;
  virtual Platform::Routine CaptureScreen() = 0;
};

class CAndroidCamera : public ICamera {
 public:
  static constexpr const char* kPluginClass = "com.pixmoor.velmar.camera.PixmoorCamera";
  static constexpr const char* kSaveMethod = "SaveScreenshot";

  // `fileName` is the prefix of every picture's file name.
  explicit CAndroidCamera(std::string fileName) : CAndroidCamera(std::move(fileName), nullptr) {}
  // Services other than the program's (null: the program's).
  CAndroidCamera(std::string fileName, NativeServices* services)
      : m_fileName(std::move(fileName)), m_services(services) {}

  // Waits for the end of the frame, then captures and hands the picture over. The routine
  // does not need the camera to outlive it.
  Platform::Routine CaptureScreen() override;

 private:
  std::string m_fileName;
  NativeServices* m_services;
};

// Captures in the same way and throws the picture away.
class CIosCamera : public ICamera {
 public:
  Platform::Routine CaptureScreen() override;
};

// The screen as PNG bytes, rows from the top as in the file; false (logged) without a reader.
bool CaptureScreenPng(IScreenReader* screen, std::vector<std::uint8_t>& png);

// A picture's file name: the prefix, a new unique id and ".png".
std::string NewCaptureFileName(const std::string& prefix);

// Records the calls instead of making them; tests and builds without a device.
class RecordingNativeBridge final : public INativeBridge {
 public:
  struct Call {
    std::string className;
    std::string method;
    std::vector<std::string> args;
  };
  bool CallStatic(const std::string& className, const std::string& method,
                  const std::vector<std::string>& args) override;
  const std::vector<Call>& Calls() const { return m_calls; }
  // As on a device without the plugin.
  void SetMissing(bool missing) { m_missing = missing; }

 private:
  std::vector<Call> m_calls;
  bool m_missing = false;
};

// The desktop's stand-in for the camera plugin: the picture is decoded and saved as a PNG
// file in the user's pictures folder.
class DesktopCameraBridge final : public INativeBridge {
 public:
  DesktopCameraBridge() : DesktopCameraBridge(PicturesFolder()) {}
  explicit DesktopCameraBridge(std::string folder) : m_folder(std::move(folder)) {}

  bool CallStatic(const std::string& className, const std::string& method,
                  const std::vector<std::string>& args) override;
  const std::string& Folder() const { return m_folder; }

  // XDG_PICTURES_DIR of the user's folder settings ($XDG_CONFIG_HOME/user-dirs.dirs), else
  // ~/Pictures.
  static std::string PicturesFolder();

 private:
  std::string m_folder;
};

}  // namespace Halvane::Native
