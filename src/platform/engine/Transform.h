#pragma once
// Position, rotation and scale of a game object in the parent/child hierarchy. World
// values are cached and recomputed when this transform or an ancestor changes.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kerbside {

enum class Space { World, Self };

class Transform;

// A system that keeps its own copy of some transforms' poses (the physics world) and wants
// to hear which of them moved, instead of comparing them all before every query.
class TransformWatcher {
 public:
  // The first change of `t`'s world pose since the watcher last cleared its report.
  virtual void TransformMoved(Transform& t) = 0;
  // `t` goes away while still watched.
  virtual void TransformGone(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform : public Component {
 public:
  ~Transform() override;

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);

  Quaternion rotation() const;
  void SetRotation(const Quaternion& r);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& r);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  // The world scale, ignoring any shear from rotated parents.
  Vector3 lossyScale() const;

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;

  Transform* parent() const { return parent_; }
  // Re-parents this transform. With worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  // A descendant by path of child names ("Body/Wheel"), active or not; nullptr if none.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;

  void LookAt(const Vector3& target, const Vector3& worldUp = Vec3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up);
  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;
  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  // Grows whenever the world pose of this transform changes (its own or an ancestor's move).
  uint64_t changeVersion() const { return changeVersion_; }
  // Grows whenever any transform's world pose changes; lets a cache of poses skip a scan
  // when nothing has moved.
  static uint64_t anyChangeVersion() { return anyChangeVersion_; }

  // One watcher per transform; Watch and Unwatch count, so several members of the same
  // system can follow one transform. A move is reported once until ClearMoveReport.
  void Watch(TransformWatcher& watcher);
  void Unwatch();
  bool watched() const { return watchCount_ > 0; }
  bool moveReported() const { return moveReported_; }
  void ClearMoveReport() { moveReported_ = false; }

  nlohmann::json Inspect() const override;

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void RefreshWorld() const;
  void DetachFromParent();

  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  mutable bool dirty_ = true;
  mutable glm::mat4 localToWorld_{1.0f};
  mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vector3 worldScale_{1.0f};
  uint64_t changeVersion_ = 0;
  static inline uint64_t anyChangeVersion_ = 0;
  TransformWatcher* watcher_ = nullptr;
  int watchCount_ = 0;
  bool moveReported_ = false;
};

}  // namespace kerbside
