/*
 * Adds the label's string and font size to the Graphic report.
 */
#include "platform/ui/Text.h"

namespace kerbside {

nlohmann::json Text::Inspect() const {
  auto j = Graphic::Inspect();
  j["text"] = text;
  j["fontSize"] = fontSize;
  return j;
}

}  // namespace kerbside
