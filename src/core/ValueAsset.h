#pragma once
// A value asset: one shared value addressed by the asset's name. Values last until the
// process ends; the remote configuration may overwrite them by name.

#include <string>

namespace kerbside {

template <class T>
class ValueAsset {
 public:
  ValueAsset() = default;
  ValueAsset(std::string name, T value) : name(std::move(name)), value(std::move(value)) {}
  virtual ~ValueAsset() = default;

  T GetValue() const { return value; }
  void SetValue(T input) { value = std::move(input); }

  std::string name;
  T value{};
};

class BoolValue : public ValueAsset<bool> {
 public:
  using ValueAsset<bool>::ValueAsset;
};
class FloatValue : public ValueAsset<float> {
 public:
  using ValueAsset<float>::ValueAsset;
};
class IntValue : public ValueAsset<int> {
 public:
  using ValueAsset<int>::ValueAsset;
};
class StringValue : public ValueAsset<std::string> {
 public:
  using ValueAsset<std::string>::ValueAsset;
};

}  // namespace kerbside
