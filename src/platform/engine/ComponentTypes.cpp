/*
 * Turns a C++ type's runtime name into the short class name under which its operations are
 * registered.
 */
#include "platform/engine/ComponentTypes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace kerbside {

std::string ComponentTypes::NameOf(const std::type_info& info) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : info.name();
  // Drop namespaces but keep template arguments whole: "kerbside::ValueAsset<int>" -> "ValueAsset<int>".
  size_t angle = name.find('<');
  // The search for "::" ends at the first angle bracket, so qualifiers inside template arguments
  // do not move the cut: "a::Box<b::Item>" gives "Box<b::Item>".
  size_t cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace kerbside
