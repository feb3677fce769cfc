/*
 * Keeps the points of a line behind checked indices and reports them with the widths and colours
 * as JSON. SetPositionCount makes room first, and SetPosition then fills the points in; it does
 * not grow the list.
 */
#include "platform/render/LineRenderer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Debug::LogError(fmt::format("LineRenderer on '{}': position count must not be negative, got {}",
                                gameObject().name(), count));
    return;
  }
  // Points that remain keep their values: going from 5 to 3 drops the last two, and going back to
  // 5 adds two at the origin.
  positions_.resize(static_cast<size_t>(count), Vector3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  // The test is made on signed values, since a negative index would turn into a huge one in the
  // cast below.
  if (index < 0 || index >= positionCount()) {
    Debug::LogError(fmt::format("LineRenderer on '{}': no point {} among {}", gameObject().name(), index,
                                positionCount()));
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError(fmt::format("LineRenderer on '{}': no point {} among {}", gameObject().name(), index,
                                positionCount()));
    return Vector3(0.0f);
  }
  return positions_[static_cast<size_t>(index)];
}

nlohmann::json LineRenderer::Inspect() const {
  auto j = Renderer::Inspect();
  // Created as an array up front so that a line without points shows an empty list rather than
  // null.
  auto& points = j["positions"] = nlohmann::json::array();
  for (const Vector3& p : positions_) points.push_back({p.x, p.y, p.z});
  j["width"] = {startWidth, endWidth};
  j["colors"] = {startColor, endColor};
  return j;
}

}  // namespace kerbside
