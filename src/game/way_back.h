#pragma once
// The big way back of a scene (to the map, or home to the menu), on a tap and on the Escape key.
// Backends turn their own "back" (a phone's back gesture, the browser's history back) into the
// Escape key, so every way out goes through GoBack.
#include <memory>
#include <string>

#include "platform/node_script.h"

namespace Halvane::UI {
class CGestureHandler;
}
namespace Halvane::Pretend {
class PtdTappable;
}

namespace Quillfern::Supermarket {

class QGRWayBack : public Platform::NodeScript {
 public:
  QGRWayBack();
  ~QGRWayBack() override;
  void Start() override;
  void Update(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // What a tap on the button does: the button's own pretend tap when it has one (its sound and
  // its navigation), otherwise the click and the scene load of this script.
  void GoBack();
  // True when a finger could press the button now: shown, and not under a pop-up or a dialog.
  // Under a message box of the scene, Escape answers the message instead.
  bool IsReachable() const;

  std::string m_sceneId;  // used when the node has no pretend tap of its own

 private:
  Halvane::Pretend::PtdTappable* m_tappable = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_tapHandler;
  bool m_gone = false;
};

}  // namespace Quillfern::Supermarket
