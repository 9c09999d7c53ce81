/*
 * Decides by component which nodes count as touch controls and gathers the active ones of a world,
 * walking the tree under each root with a parent before its children.
 */
#include "app/controls.h"

#include "game/cashier_mode.h"
#include "game/map_menu.h"
#include "game/register.h"
#include "game/shopping_mode.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/behaviours/tap_behaviours.h"

namespace Quillfern::App {

namespace {

void Collect(const Platform::Node& node, std::vector<const Platform::Node*>& out) {
  // An inactive node ends the walk for its whole subtree, since nothing under it can be active.
  if (!node.ActiveInHierarchy()) return;
  if (IsControl(node)) out.push_back(&node);
  for (const auto& child : node.Children()) Collect(*child, out);
}

}  // namespace

bool IsControl(const Platform::Node& node) {
  using namespace Quillfern::Supermarket;
  // One matching component is enough. Whether the node is active is not asked here; Collect does
  // that.
  return node.GetComponent<Platform::Button>() ||
         node.GetComponent<Halvane::Pretend::PtdTappable>() ||
         node.GetComponent<QGRGroceryArrow>() || node.GetComponent<QGRCashierRegisterKey>() ||
         node.GetComponent<QGRPaymentKey>() || node.GetComponent<QGRCashierSelector>() ||
         node.GetComponent<QGRIncrementalMapAisle>();
}

std::vector<const Platform::Node*> ActiveControls(const Platform::World& world) {
  std::vector<const Platform::Node*> out;
  for (const auto& root : world.Roots()) Collect(*root, out);
  return out;
}

}  // namespace Quillfern::App
