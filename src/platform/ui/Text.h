#pragma once
// A text label of the screen UI.

#include <string>

#include "platform/ui/Graphic.h"

namespace kerbside {

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
