/*
 * Gives each object its own lifetime token and the next instance id, counting from 1.
 */
#include "platform/engine/Object.h"

namespace kerbside {
namespace {
int nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<char>(0)), instanceId_(nextInstanceId++) {}

Object::~Object() = default;

}  // namespace kerbside
