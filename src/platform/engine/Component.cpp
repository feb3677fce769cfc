/*
 * Answers a component's questions about its place and tag by asking the game object it is attached
 * to. gameObject_ starts as null and is dereferenced unchecked, so these accessors need an
 * attached component.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"

namespace kerbside {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::tag() const { return gameObject_->tag(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

// Returns an empty object, not null, so that an override can add its fields to it.
nlohmann::json Component::Inspect() const { return nlohmann::json::object(); }

}  // namespace kerbside
