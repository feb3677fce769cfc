#pragma once
// A camera that draws the scene from its object's pose into its viewport rectangle (screen
// fractions, 0 to 1). Cameras with a higher depth draw later, on top. A disabled camera
// draws nothing. Camera::main() is the first enabled camera tagged "MainCamera".

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/render/Rect.h"

namespace kerbside {

class Camera : public Behaviour {
 public:
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  // Layers drawn, one bit per layer; all by default.
  int cullingMask = -1;

  // Vertical field of view in degrees, kept within [1, 179].
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  const Rect& rect() const { return rect_; }
  // Kept within the screen: x and y in [0, 1], the size cut at the screen's edge. A rect
  // with a value that is not a number is refused with an error.
  void SetRect(const Rect& rect);

  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
  nlohmann::json Inspect() const override;

 private:
  float fieldOfView_ = 60.0f;
  Rect rect_;
};

}  // namespace kerbside
