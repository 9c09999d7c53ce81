#pragma once
// The global system of the pretend-play framework: a few application-wide switches and the
// decision whether a scene may be opened. A game derives its own system from it.
#include <functional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/math.h"
#include "platform/node_script.h"

namespace Halvane::Pretend {

// Answers whether the scene of this name may be opened.
using OpenSceneCondition = std::function<bool(const std::string&)>;

class PtdSystem : public Platform::NodeScript, public Core::ISystem {
 public:
  void InitSystem() override {}
  // Reads the store flavour from the "BillingMode" text resource.
  void StartSystem(Core::HalvaneEngine* engine) override;
  void UpdateSystem(float) override {}
  void OnChangeScene(int) override {}
  // True without conditions; otherwise the answer of the last registered one (all are asked).
  virtual bool CanOpenScene(const std::string& id);

  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<OpenSceneCondition> OpenSceneConditions;
  // The build for the Amazon app store: other store pages and cross-promotion list.
  bool IsAmazon() const { return m_isAmazon; }
  // The privacy and terms panel is shown until accepted.
  bool IsPPTOSActive() const { return m_PPTOSActive; }

  bool m_isAmazon = false;
  bool m_PPTOSActive = false;  // configured
};

struct Constants {
  // The smallest width and height of a resizable tap area, layout units.
  static constexpr Platform::Vec2 TapAreaThreshold{50.f, 50.f};
};

}  // namespace Halvane::Pretend
