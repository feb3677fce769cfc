/*
 * Reaches the object and transform of a hit through its collider, giving nullptr when the collider
 * reference is empty.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"

namespace kerbside {

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace kerbside
