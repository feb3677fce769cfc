#pragma once
// Text drawn in the 3D scene (a number plate), as opposed to screen UI text.

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace kerbside {

class TextMesh : public Component {
 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 0;  // 0: the font's own size
  float characterSize = 1.0f;

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
