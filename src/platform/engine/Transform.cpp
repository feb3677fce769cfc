/*
 * Stores poses as local values and derives world values from them on demand. World setters convert
 * through the parent into local values, and a change marks the whole subtree dirty. The next world
 * read refreshes the cache, going up through dirty ancestors first. Marking also raises the change
 * counters and tells the watcher, so code that writes local fields directly must call MarkDirty
 * afterwards.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

Transform::~Transform() {
  if (watcher_) watcher_->TransformGone(*this);
}

void Transform::Watch(TransformWatcher& watcher) {
  watcher_ = &watcher;
  ++watchCount_;
}

// Two Watch calls need two Unwatch calls. The last one also clears the move report, so the next
// watcher hears of the first move; surplus calls do nothing.
void Transform::Unwatch() {
  if (watchCount_ > 0 && --watchCount_ == 0) {
    watcher_ = nullptr;
    moveReported_ = false;
  }
}

void Transform::MarkDirty() {
  // Walk the subtree: every descendant's world pose moved with this one.
  dirty_ = true;
  // There is no early return for an already dirty transform: the counters must grow on each
  // change, even if nobody read the pose in between.
  ++changeVersion_;
  ++anyChangeVersion_;
  if (watcher_ && !moveReported_) {
    // Set before the call, so three moves in a row raise changeVersion by three but report once,
    // unless the watcher clears the report in between.
    moveReported_ = true;
    watcher_->TransformMoved(*this);
  }
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::RefreshWorld() const {
  if (!dirty_) return;
  // Applied right to left: scale, then rotation, then translation. Another order would scale or
  // rotate the offset from the parent too.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_) {
    // Asking the parent for its matrix refreshes it first, so the recursion climbs until it meets
    // a clean ancestor or the root.
    localToWorld_ = parent_->localToWorldMatrix() * local;
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    worldScale_ = parent_->lossyScale() * localScale_;
  } else {
    localToWorld_ = local;
    worldRotation_ = glm::normalize(localRotation_);
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vector3& p) {
  // With an unrotated, unscaled parent at x = 10, a world x of 12 is stored as local x = 2.
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}

Quaternion Transform::rotation() const {
  RefreshWorld();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& r) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::SetLocalRotation(const Quaternion& r) {
  localRotation_ = glm::normalize(r);
  MarkDirty();
}

// Both steps convert through the parent alone, so their order does not affect the result. The
// subtree is marked twice and changeVersion grows by two.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  SetRotation(r);
  SetPosition(p);
}

Vector3 Transform::eulerAngles() const { return Quat::ToEuler(rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quat::Euler(degrees)); }
Vector3 Transform::localEulerAngles() const { return Quat::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}

Vector3 Transform::lossyScale() const {
  RefreshWorld();
  return worldScale_;
}

Vector3 Transform::forward() const { return rotation() * Vec3::forward; }
Vector3 Transform::right() const { return rotation() * Vec3::right; }
Vector3 Transform::up() const { return rotation() * Vec3::up; }

// Leaves the cached world pose untouched; SetParent marks it dirty once the new parent is in
// place. The erase relies on the parent's list containing this transform.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before detaching: a dirty cache would otherwise be rebuilt against
  // the wrong parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  if (worldPositionStays) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
      Vector3 ps = parent->lossyScale();
      // World scale 3 under a parent scale of 2 becomes local 1.5. An axis the parent flattens to
      // 0 gets 0 instead of a division by zero.
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // Needed even when the local values are kept, since under a new parent they give a different
  // world pose.
  MarkDirty();
  Engine::Current().ParentChanged(gameObject());
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// For "Body/Wheel" the first pass matches "Body" and the second searches its children for "Wheel".
// The first child with a matching name is taken without backtracking, so a later sibling of the
// same name is never tried.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->gameObject().name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path never leaves this transform and gives nullptr, while a trailing slash, as in
  // "Body/", still gives Body.
  return const_cast<Transform*>(current == this ? nullptr : current);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Only the order in the parent's list changes; no pose depends on it, so nothing is marked dirty.
void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  siblings.push_back(this);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // Target and position nearly coincide, so there is no usable direction and the rotation stays as
  // it is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  // A Self delta is rotated but not scaled: a delta of length 1 moves one world unit even at scale
  // 2.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  Quaternion q = Quat::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; the world branch multiplies
    // on the left to turn about world axes.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  Quaternion q = Quat::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * glm::vec4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
// The fourth component 0 leaves out the translation but keeps rotation and scale; TransformPoint
// passes 1 to include it, and TransformDirection applies rotation alone.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * glm::vec4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(worldToLocalMatrix() * glm::vec4(v, 0.0f));
}

const glm::mat4& Transform::localToWorldMatrix() const {
  RefreshWorld();
  return localToWorld_;
}

// Inverted anew on each call, unlike the cached forward matrix, so converting many points is
// cheaper with one kept copy.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Position and angles are world values, but the scale is local, so a scaled parent does not show
// here.
nlohmann::json Transform::Inspect() const {
  Vector3 p = position();
  Vector3 e = eulerAngles();
  return {{"position", {p.x, p.y, p.z}}, {"eulerAngles", {e.x, e.y, e.z}},
          {"localScale", {localScale_.x, localScale_.y, localScale_.z}}};
}

}  // namespace kerbside
