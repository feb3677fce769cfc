#include "platform/engine/BindingTable.h"

#include "platform/engine/Component.h"

namespace kerbside {
namespace {

using OperationMap = std::map<std::string, BoundOperation, std::less<>>;

std::map<std::string, OperationMap, std::less<>>& Table() {
  static std::map<std::string, OperationMap, std::less<>> table;
  return table;
}

}  // namespace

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

void BindingTable::Insert(const std::string& typeName, BoundOperation op) {
  std::string name = op.name;
  Table()[typeName].insert_or_assign(std::move(name), std::move(op));
}

void BindingTable::MarkType(const std::string& typeName) { Table()[typeName]; }

const BoundOperation* BindingTable::Find(std::string_view typeName, std::string_view op) {
  auto type = Table().find(typeName);
  if (type == Table().end()) return nullptr;
  auto it = type->second.find(op);
  return it == type->second.end() ? nullptr : &it->second;
}

std::optional<std::string> BindingTable::Call(Component& target, std::string_view op, std::span<const BoundValue> args) {
  const BoundOperation* bound = Find(target.TypeName(), op);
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
