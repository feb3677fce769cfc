/*
 * Adds the canvas's draw order to the JSON its behaviour reports.
 */
#include "platform/ui/Canvas.h"

namespace kerbside {

nlohmann::json Canvas::Inspect() const {
  auto j = Behaviour::Inspect();
  j["sortingOrder"] = sortingOrder;
  return j;
}

}  // namespace kerbside
