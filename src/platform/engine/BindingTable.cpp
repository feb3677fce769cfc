/*
 * Keeps one process-wide table from type name to operation name to overloads, and answers lookups
 * and calls from it. Bindings feeds it through Insert while types register; Call later picks an
 * overload by argument count and hands the arguments to its invoker, which checks and converts
 * them. Errors travel back as text, and an empty optional means success.
 */
#include "platform/engine/BindingTable.h"

#include "platform/engine/Component.h"

namespace kerbside {
namespace {

// Operations by name; one name may have overloads that differ in their number of arguments.
using OperationMap = std::map<std::string, std::vector<BoundOperation>, std::less<>>;

// Built on first use, because types register during static initialisation, when a plain global in
// this file might not be constructed yet.
std::map<std::string, OperationMap, std::less<>>& Table() {
  static std::map<std::string, OperationMap, std::less<>> table;
  return table;
}

}  // namespace

// The kind goes in front of the value so that an error message can tell the int 1 from the string
// "1".
std::string BoundValueText(const BoundValue& v) {
  struct Visitor {
    std::string operator()(int i) const { return "int " + std::to_string(i); }
    std::string operator()(float f) const { return "float " + std::to_string(f); }
    std::string operator()(bool b) const { return b ? "bool true" : "bool false"; }
    std::string operator()(const std::string& s) const { return "string \"" + s + "\""; }
  };
  return std::visit(Visitor{}, v);
}

void Bindings::Insert(BoundOperation op) { BindingTable::Insert(typeName_, std::move(op)); }

// Overloads are told apart by argument count alone. If a base binds Open(int) and the derived type
// then binds Open(string), the second takes the first one's place; Open() would be added beside
// it. Replacement therefore depends on Bind calling the base first.
void BindingTable::Insert(const std::string& typeName, BoundOperation op) {
  auto& overloads = Table()[typeName][op.name];
  for (BoundOperation& existing : overloads) {
    if (existing.argumentKinds.size() == op.argumentKinds.size()) {
      existing = std::move(op);  // a derived type's Bind replaces the base's operation
      return;
    }
  }
  overloads.push_back(std::move(op));
}

// Indexing creates an empty entry, which is enough for HasType to report a type that binds
// nothing.
void BindingTable::MarkType(const std::string& typeName) { Table()[typeName]; }

// Uses find rather than indexing, so asking about an unknown type does not register it.
const BoundOperation* BindingTable::Find(std::string_view typeName, std::string_view op) {
  auto type = Table().find(typeName);
  if (type == Table().end()) return nullptr;
  auto it = type->second.find(op);
  return it == type->second.end() || it->second.empty() ? nullptr : &it->second.front();
}

const BoundOperation* BindingTable::Find(std::string_view typeName, std::string_view op, size_t argumentCount) {
  auto type = Table().find(typeName);
  if (type == Table().end()) return nullptr;
  auto it = type->second.find(op);
  if (it == type->second.end()) return nullptr;
  for (const BoundOperation& bound : it->second) {
    if (bound.argumentKinds.size() == argumentCount) return &bound;
  }
  return nullptr;
}

std::optional<std::string> BindingTable::Call(Component& target, std::string_view op, std::span<const BoundValue> args) {
  const BoundOperation* bound = Find(target.TypeName(), op, args.size());
  // This fallback cannot run the operation, since its count is already known to differ. Calling a
  // one-argument operation with none makes the invoker return "... takes 1 argument(s), got 0"
  // instead of "unknown operation".
  if (!bound) bound = Find(target.TypeName(), op);  // reports the argument count it expected
  if (!bound) return "unknown operation " + target.TypeName() + "." + std::string(op);
  return bound->invoke(target, args);
}

std::vector<std::string> BindingTable::Operations(std::string_view typeName) {
  std::vector<std::string> names;
  auto type = Table().find(typeName);
  if (type == Table().end()) return names;
  for (const auto& [name, op] : type->second) names.push_back(name);
  return names;
}

bool BindingTable::HasType(std::string_view typeName) { return Table().find(typeName) != Table().end(); }

}  // namespace kerbside
