#pragma once
// Small builders the scene builders share: placed objects, solid boxes with a mesh and a
// collider, trigger volumes, and UI panels, labels and buttons wired to bound operations.

#include <string>
#include <vector>

#include "platform/engine/BoundValue.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace kerbside {

class BoxCollider;
class Button;
class Image;
class Text;

namespace kit {

// A pose from [x, y, z, yaw].
struct Pose {
  Vector3 position{0.0f};
  float yaw = 0.0f;
};

GameObject& Empty(Scene& scene, const std::string& name, Transform* parent = nullptr, const Pose& pose = {});
// A visible box standing on `pose` (its base at the pose's height), with a box collider.
GameObject& Solid(Scene& scene, const std::string& name, Transform* parent, const Pose& pose, const Vector3& size,
                  const Color& color, bool collider = true);
// An invisible trigger box centred `size.y / 2` above the pose.
GameObject& Trigger(Scene& scene, const std::string& name, Transform* parent, const Pose& pose, const Vector3& size);
// Adds a box mesh of `size` centred at the object, coloured.
void Paint(GameObject& go, const Vector3& size, const Color& color);

// Screen UI. A panel is an object under a canvas, shown or hidden as a whole.
GameObject& Canvas(Scene& scene, const std::string& name, int sortingOrder = 0);
GameObject& Panel(Scene& scene, const std::string& name, Transform& parent, bool shown);
Text& Label(Scene& scene, const std::string& name, Transform& parent, const std::string& text);
Image& Icon(Scene& scene, const std::string& name, Transform& parent, const std::string& sprite, bool shown = true);
// A button whose click calls `op` on `target` with `args`, as an editor wires it.
Button& ButtonTo(Scene& scene, const std::string& name, Transform& parent, const std::string& label, Component& target,
                 const std::string& op, std::vector<BoundValue> args = {});

}  // namespace kit
}  // namespace kerbside
