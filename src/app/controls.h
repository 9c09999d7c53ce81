#pragma once
// What a child touches to make something happen or to go somewhere: buttons, tappable pretend
// objects, the aisles' arrows, the checkout's keys and choices and the map's aisle doors. The
// layout keeps every one of them on the screen at every window shape.
#include <vector>

namespace Platform {
class Node;
class World;
}  // namespace Platform

namespace Quillfern::App {

bool IsControl(const Platform::Node& node);
// The controls active in the world now, in scene order.
std::vector<const Platform::Node*> ActiveControls(const Platform::World& world);

}  // namespace Quillfern::App
