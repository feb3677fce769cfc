#pragma once
// The binding table: every component type registers its bound operations by name with
// typed arguments. Scene builders wire buttons and event hooks through it, SendMessage
// calls through it, and the scenario runner calls operations by name through it.
//
// A component type takes part by declaring
//     static void Bind(Bindings& b) { Base::Bind(b); b.Add("LevelClear", &MyType::LevelClear); }
// which runs once, as the program starts (for every type it can add to an object).

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine/BoundValue.h"

namespace kerbside {

class Component;

// Calls one bound operation; returns an error text when the arguments do not fit.
using BoundInvoker = std::function<std::optional<std::string>(Component&, std::span<const BoundValue>)>;

struct BoundOperation {
  std::string name;
  std::vector<std::string> argumentKinds;  // "int", "float", "bool", "string"
  BoundInvoker invoke;
};

// What a component type's Bind receives: adds operations under that type's name.
class Bindings {
 public:
  explicit Bindings(std::string typeName) : typeName_(std::move(typeName)) {}

  // Operations of one name may be added once per number of arguments (overloads).
  template <class C, class R, class... A>
  void Add(std::string op, R (C::*fn)(A...)) {
    AddMember<C, R, A...>(std::move(op), fn);
  }
  template <class C, class R, class... A>
  void Add(std::string op, R (C::*fn)(A...) const) {
    AddMember<C, R, A...>(std::move(op), fn);
  }

  const std::string& typeName() const { return typeName_; }

 private:
  template <class C, class R, class... A, class F>
  void AddMember(std::string op, F fn);
  void Insert(BoundOperation op);

  std::string typeName_;
};

class BindingTable {
 public:
  // The operation `op` of a type (its first overload), or nullptr.
  static const BoundOperation* Find(std::string_view typeName, std::string_view op);
  // The overload of `op` that takes `argumentCount` arguments, or nullptr.
  static const BoundOperation* Find(std::string_view typeName, std::string_view op, size_t argumentCount);
  // Calls `op` on a component with the given arguments. Returns an error text on failure:
  // an unknown operation or arguments of the wrong number or kind.
  static std::optional<std::string> Call(Component& target, std::string_view op, std::span<const BoundValue> args);
  // Every operation name registered for a type, sorted.
  static std::vector<std::string> Operations(std::string_view typeName);
  // True once a type has registered (whether or not it bound anything).
  static bool HasType(std::string_view typeName);

 private:
  friend class Bindings;
  friend struct ComponentTypes;
  static void Insert(const std::string& typeName, BoundOperation op);
  static void MarkType(const std::string& typeName);
};

// Converts argument `index` of `op` into `out`, keeping the first error met.
template <class T>
void ConvertArgument(const std::string& op, size_t index, const BoundValue& value, std::optional<T>& out,
                     std::optional<std::string>& error) {
  out = BoundAs<T>(value);
  if (!out && !error) {
    error = op + ": argument " + std::to_string(index + 1) + " must be " + BoundKindName<T>() + ", got " +
            BoundValueText(value);
  }
}

template <class C, class R, class... A, class F>
void Bindings::AddMember(std::string op, F fn) {
  BoundOperation bound;
  bound.name = op;
  bound.argumentKinds = {BoundKindName<std::decay_t<A>>()...};
  bound.invoke = [fn, op](Component& target, std::span<const BoundValue> args) -> std::optional<std::string> {
    C* self = dynamic_cast<C*>(&target);
    if (!self) return "operation " + op + " does not apply to this component";
    if (args.size() != sizeof...(A)) {
      return op + " takes " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
    }
    std::tuple<std::optional<std::decay_t<A>>...> converted;
    std::optional<std::string> error;
    [&]<size_t... I>(std::index_sequence<I...>) {
      (ConvertArgument(op, I, args[I], std::get<I>(converted), error), ...);
    }(std::index_sequence_for<A...>{});
    if (error) return error;
    std::apply([&](auto&... value) { (self->*fn)(*value...); }, converted);
    return std::nullopt;
  };
  Insert(std::move(bound));
}

}  // namespace kerbside
