/*
 * Assembles a walking figure from two objects: a root carrying the pose, animator and mover, and a
 * child carrying the painted box. Moving the root therefore takes the visible body along.
 */
#include "content/PassengerFigure.h"

#include <array>

#include "platform/anim/Animator.h"
#include "platform/engine/Scene.h"
#include "traffic/WaypointMover.h"

namespace kerbside {

WaypointMover& PassengerFigure::Build(Scene& scene, const std::string& name, Transform* parent, const kit::Pose& pose,
                                      const Color& color) {
  GameObject& figure = kit::Empty(scene, name, parent, pose);
  GameObject& body = scene.CreateObject("Body", &figure.transform());
  // Half of the 1.7 height, so the box spans 0 to 1.7 above the root and stands on the pose.
  body.transform().SetLocalPosition({0.0f, 0.85f, 0.0f});
  kit::Paint(body, {0.45f, 1.7f, 0.3f}, color);
  figure.AddComponent<Animator>();
  auto& walker = figure.AddComponent<WaypointMover>();
  walker.followingType = WaypointMover::FollowType::Facing;
  walker.movementSpeed = kWalkSpeed;
  walker.waypointActivationDistance = 0.3f;
  walker.SetEnabled(false);
  return walker;
}

Color PassengerFigure::Clothes(int i) {
  static constexpr std::array<Color, 6> kColours = {{{0.8f, 0.2f, 0.2f, 1.0f},
                                                     {0.2f, 0.4f, 0.8f, 1.0f},
                                                     {0.25f, 0.6f, 0.3f, 1.0f},
                                                     {0.9f, 0.75f, 0.2f, 1.0f},
                                                     {0.5f, 0.3f, 0.6f, 1.0f},
                                                     {0.3f, 0.3f, 0.3f, 1.0f}}};
  // The remainder wraps large numbers round, so 7 gives colour 1. Converting to unsigned first
  // keeps a negative number inside the table, though it does not count back from the end.
  return kColours[static_cast<size_t>(i) % kColours.size()];
}

}  // namespace kerbside
