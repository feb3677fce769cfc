#pragma once
// Names of component types, and the one-time registration of a type's bound operations.

#include <string>
#include <typeinfo>

#include "platform/engine/BindingTable.h"

namespace kerbside {

struct ComponentType {
  std::string name;  // the class name without namespaces: "GameControllerScript"
};

struct ComponentTypes {
  // The readable class name of a C++ type ("kerbside::Foo" reads "Foo").
  static std::string NameOf(const std::type_info& info);

  // The record of T, registering its bound operations the first time it is asked for.
  template <class T>
  static const ComponentType& Of() {
    static const ComponentType type = Register<T>();
    static_cast<void>(&AtStartUp<T>::type);
    return type;
  }

 private:
  // Instantiated with Of<T>: registers T while the program starts, so that a type is known
  // by name (to the scenario runner, say) before the first object that carries it is made.
  template <class T>
  struct AtStartUp {
    static inline const ComponentType& type = Of<T>();
  };

  template <class T>
  static ComponentType Register() {
    ComponentType type{NameOf(typeid(T))};
    BindingTable::MarkType(type.name);
    if constexpr (requires(Bindings& b) { T::Bind(b); }) {
      Bindings bindings(type.name);
      T::Bind(bindings);
    }
    return type;
  }
};

}  // namespace kerbside
