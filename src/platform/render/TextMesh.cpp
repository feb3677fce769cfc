/*
 * Reports the text, its colour and font size as JSON.
 */
#include "platform/render/TextMesh.h"

#include <nlohmann/json.hpp>

namespace kerbside {

nlohmann::json TextMesh::Inspect() const { return {{"text", text}, {"color", color}, {"fontSize", fontSize}}; }

}  // namespace kerbside
