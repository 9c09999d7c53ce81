#pragma once
// Makes its node clip its children to its rectangle.
#include "platform/node_script.h"

namespace Halvane::UI {

class UIMask : public Platform::NodeScript {
 public:
  void Start() override;
};

}  // namespace Halvane::UI
