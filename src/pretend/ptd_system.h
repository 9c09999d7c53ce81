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

// What the systems around the game read of the pretend system: the store flavour and the
// consent switch.
class IPtdSettings {
 public:
  virtual ~IPtdSettings() = default;
  // The build for the Amazon app store: other store pages and cross-promotion list.
  virtual bool IsAmazon() const = 0;
  // The privacy and terms panel is shown until accepted.
  virtual bool IsPPTOSActive() const = 0;
};

class PtdSystem : public Platform::NodeScript, public Core::ISystem, public IPtdSettings {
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
  bool IsAmazon() const override { return m_isAmazon; }
  bool IsPPTOSActive() const override { return m_PPTOSActive; }

  bool m_isAmazon = false;
  bool m_PPTOSActive = false;  // configured
};

struct Constants {
  // The smallest width and height of a resizable tap area, layout units.
  static constexpr Platform::Vec2 TapAreaThreshold{50.f, 50.f};
};

}  // namespace Halvane::Pretend
