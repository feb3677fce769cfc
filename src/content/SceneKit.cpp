/*
 * Small builders for scene pieces and interface elements. Solid and Trigger both start from Empty,
 * which places the root object, and then add shape or collision to it. The interface builders hang
 * their objects under a given parent, with Canvas making the parentless one at the top, and some
 * return the new component instead of its object.
 */
#include "content/SceneKit.h"

#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside::kit {

GameObject& Empty(Scene& scene, const std::string& name, Transform* parent, const Pose& pose) {
  GameObject& go = scene.CreateObject(name, parent);
  // The pose is local under a parent and in world space without one: x = 2 under an unrotated,
  // unscaled parent at x = 10 ends up at 12.
  if (parent) {
    go.transform().SetLocalPosition(pose.position);
    go.transform().SetLocalEulerAngles({0.0f, pose.yaw, 0.0f});
  } else {
    go.transform().SetPositionAndRotation(pose.position, Quat::Euler(0.0f, pose.yaw, 0.0f));
  }
  return go;
}

void Paint(GameObject& go, const Vector3& size, const Color& color) {
  go.AddComponent<MeshFilter>().mesh = Mesh::Box(size);
  // Each call makes its own material, so recolouring one object later leaves the others alone.
  auto material = std::make_shared<Material>(go.name());
  material->SetColor(color);
  go.AddComponent<MeshRenderer>().SetSharedMaterial(material);
}

GameObject& Solid(Scene& scene, const std::string& name, Transform* parent, const Pose& pose, const Vector3& size,
                  const Color& color, bool collider) {
  GameObject& go = Empty(scene, name, parent, pose);
  // Stand the box on the pose: the mesh and collider are centred half its height up.
  GameObject& body = scene.CreateObject(name + "Body", &go.transform());
  body.transform().SetLocalPosition({0.0f, size.y * 0.5f, 0.0f});
  Paint(body, size, color);
  if (collider) body.AddComponent<BoxCollider>().SetSize(size);
  // The root is returned, not the body, so callers position the piece by its base; the mesh and
  // collider sit on the child.
  return go;
}

GameObject& Trigger(Scene& scene, const std::string& name, Transform* parent, const Pose& pose, const Vector3& size) {
  GameObject& go = Empty(scene, name, parent, pose);
  auto& box = go.AddComponent<BoxCollider>();
  box.SetSize(size);
  // Here the collider's centre is shifted instead of using a child, which keeps the trigger on the
  // returned object. A height of 2 gives a centre at 1, covering 0 to 2 above the pose.
  box.SetCenter({0.0f, size.y * 0.5f, 0.0f});
  box.SetTrigger(true);
  return go;
}

GameObject& Canvas(Scene& scene, const std::string& name, int sortingOrder) {
  GameObject& go = scene.CreateObject(name);
  // The qualified name is needed because this function hides the component class of the same name.
  go.AddComponent<kerbside::Canvas>().sortingOrder = sortingOrder;
  return go;
}

GameObject& Panel(Scene& scene, const std::string& name, Transform& parent, bool shown) {
  GameObject& go = scene.CreateObject(name, &parent);
  go.SetActive(shown);
  return go;
}

Text& Label(Scene& scene, const std::string& name, Transform& parent, const std::string& text) {
  Text& label = scene.CreateObject(name, &parent).AddComponent<Text>();
  label.text = text;
  return label;
}

Image& Icon(Scene& scene, const std::string& name, Transform& parent, const std::string& sprite, bool shown) {
  GameObject& go = scene.CreateObject(name, &parent);
  Image& image = go.AddComponent<Image>();
  image.sprite = sprite;
  // Hiding switches off the whole object, so showing the icon later means activating its object,
  // not just the returned image.
  go.SetActive(shown);
  return image;
}

Button& ButtonTo(Scene& scene, const std::string& name, Transform& parent, const std::string& label, Component& target,
                 const std::string& op, std::vector<BoundValue> args) {
  GameObject& go = scene.CreateObject(name, &parent);
  Button& button = go.AddComponent<Button>();
  // The action is given as a target and an operation name, so renaming an operation means changing
  // the strings passed here too.
  button.onClick.AddPersistent(target, op, std::move(args));
  // The caption is a child object, so it follows the button when that is moved or hidden.
  Label(scene, "Label", go.transform(), label);
  return button;
}

}  // namespace kerbside::kit
