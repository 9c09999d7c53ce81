#pragma once
// A thing of a pretend-play scene. Its behaviours write their state into the object's
// record (ObjectData) as it changes; the scene's save lists these same records.
#include <memory>
#include <string>

#include "platform/node_script.h"
#include "pretend/save_data.h"

namespace Halvane::Pretend {

class PtdObject : public Platform::NodeScript {
 public:
  // The name of the object's node; unique within a scene.
  std::string ObjectId;
  // Shared with the scene's save data once loaded; never null.
  std::shared_ptr<SaveObjectData> ObjectData = std::make_shared<SaveObjectData>();
};

}  // namespace Halvane::Pretend
