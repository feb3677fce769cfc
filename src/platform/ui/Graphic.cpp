/*
 * Reports a graphic's tint and whether it is shown, which UIHierarchy is asked at each call.
 */
#include "platform/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "platform/ui/UIHierarchy.h"

namespace kerbside {

bool Graphic::IsShown() const { return UIHierarchy::IsShown(*this); }

nlohmann::json Graphic::Inspect() const {
  auto j = Behaviour::Inspect();
  j["color"] = color;
  j["shown"] = IsShown();
  return j;
}

}  // namespace kerbside
