/*
 * Hangs the guidance objects on the player's vehicle and keeps the arrow's target and the route
 * line current. A raised event leads to FindPlayer, which parents the objects, while the
 * checkpoint chain calls ArrowPointTo, ChangeTarget and PointToFinalDest as it advances. Update
 * then ties the start of the line to the arrow and rebuilds the marker's rotation each frame.
 */
#include "objectives/CareerArrowSystem.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "objectives/ArrowLookAt.h"
#include "platform/render/LineRenderer.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

void Attach(GameObject* child, Transform& parent, const Vector3& offset) {
  // The arrow, marker and camera are optional, so a missing one is skipped and the others still
  // attach.
  if (!child) return;
  child->transform().SetParent(&parent, false);
  child->transform().SetLocalPosition(offset);
}

}  // namespace

bool CareerArrowSystem::IsCareer() const {
  GameControllerScript* game = controllerScript.get();
  Level* level = game ? game->level.get() : nullptr;
  return level && static_cast<ModeType>(level->currentModeType) == ModeType::Career;
}

// Not the plain opposite of IsCareer: with no controller or no level both return false. Update
// then still runs, while the career calls do nothing.
bool CareerArrowSystem::IsOtherLevel() const {
  GameControllerScript* game = controllerScript.get();
  Level* level = game ? game->level.get() : nullptr;
  return level && static_cast<ModeType>(level->currentModeType) != ModeType::Career;
}

void CareerArrowSystem::OnEventRaised() {
  Invoke("FindPlayer", 1.0f, [this] { FindPlayer(); });
  // The base response runs right away; FindPlayer is just scheduled here and follows a second
  // later, leaving time for the vehicle to be registered.
  GameEventListenerMB::OnEventRaised();
}

void CareerArrowSystem::FindPlayer() {
  if (!IsCareer()) {
    if (minimapCamera) minimapCamera->SetActive(false);
    return;
  }
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  // There is no retry here: without an active vehicle nothing is attached until FindPlayer is
  // called again.
  if (!vehicle) return;
  Transform& root = vehicle->transform();
  Attach(minimapCamera.get(), root, positionOfMinimap);
  Attach(arrow ? &arrow->gameObject() : nullptr, root, positionOfArrow);
  // The marker shares the arrow's offset. Offsets are local to the vehicle, so all three objects
  // move and turn with it.
  Attach(minimapPlayerInd.get(), root, positionOfArrow);
}

void CareerArrowSystem::ArrowPointTo(Transform& target) {
  if (!IsCareer()) return;
  if (ArrowLookAt* a = arrow.get()) a->ChangeTarget(target);
}

void CareerArrowSystem::PointToFinalDest() {
  if (!IsCareer() || !finalDest) return;
  if (ArrowLookAt* a = arrow.get()) a->ChangeTarget(finalDest->transform());
  if (LineRenderer* route = rendererArrow.get()) {
    // The end of the route moves to the destination; a route of one point grows to two.
    if (route->positionCount() < 2) route->SetPositionCount(2);
    // Index 1 is the end of the line when the last checkpoint is passed: a chain of two or more,
    // without null entries, has by then been cut to two points. A chain of one has a single point
    // and is extended above.
    route->SetPosition(1, finalDest->transform().position() + positionOfArrow);
  }
}

void CareerArrowSystem::ChangeTarget(const std::vector<Ref<Transform>>& list) {
  if (!IsCareer()) return;
  LineRenderer* route = rendererArrow.get();
  if (!route) return;
  std::vector<Vector3> points;
  points.reserve(list.size());
  for (const Ref<Transform>& entry : list) {
    // Null entries are dropped, so the route can have fewer points than the list; an empty list
    // clears it.
    if (!entry) continue;
    Vector3 p = entry->position();
    p.y = 0.0f;
    points.push_back(p);
  }
  route->SetPositions(std::move(points));
}

void CareerArrowSystem::Update() {
  if (IsOtherLevel()) return;
  LineRenderer* route = rendererArrow.get();
  // Overwrites the first point with the arrow's position each frame, so the line starts at the
  // vehicle. A list given to ChangeTarget therefore needs a leading entry that may be replaced.
  if (route && arrow && route->positionCount() > 0) route->SetPosition(0, arrow->transform().position());
  if (GameObject* marker = minimapPlayerInd.get()) {
    Transform& t = marker->transform();
    const Quaternion q = t.localRotation();
    // The marker's rotation is rebuilt from raw components; a value that is not unit length
    // is normalised, and one of no length leaves the marker upright.
    Quaternion raw(rotation_w, q.x + rotation_x, q.y + rotation_y, q.z + rotation_z);
    const float length = std::sqrt(raw.w * raw.w + raw.x * raw.x + raw.y * raw.y + raw.z * raw.z);
    // The division is guarded because a zero or non-finite length would put invalid numbers into
    // the transform, and later frames would build on them.
    t.SetLocalRotation(std::isfinite(length) && length > 1e-6f ? raw / length : Quat::identity);
  }
}

void CareerArrowSystem::Bind(Bindings& b) {
  b.Add("FindPlayer", &CareerArrowSystem::FindPlayer);
  b.Add("PointToFinalDest", &CareerArrowSystem::PointToFinalDest);
}

nlohmann::json CareerArrowSystem::Inspect() const {
  auto j = GameEventListenerMB::Inspect();
  nlohmann::json route = nlohmann::json::array();
  if (LineRenderer* r = rendererArrow.get()) {
    for (const Vector3& p : r->positions()) route.push_back({p.x, p.y, p.z});
  }
  j["route"] = route;
  j["career"] = IsCareer();
  return j;
}

}  // namespace kerbside
