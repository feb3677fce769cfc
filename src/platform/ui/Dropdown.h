#pragma once
// A drop-down list of options. Its value is the index of the chosen option, kept within
// the list; `onValueChanged` receives the new index whenever it changes.

#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/ValueHook.h"

namespace kerbside {

class Dropdown : public Selectable {
 public:
  ValueHook<int> onValueChanged;

  const std::vector<std::string>& options() const { return options_; }
  // Replacing or clearing the options keeps the value within the new list.
  void SetOptions(std::vector<std::string> options);
  void AddOptions(const std::vector<std::string>& options);
  void ClearOptions();

  int value() const { return value_; }
  // Clamped to the list (0 when it is empty).
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // The text of the chosen option, as the closed drop-down shows it; empty without options.
  std::string captionText() const;

  // The player opens the list and picks option `index`; ignored when unreachable. An index
  // outside the list is refused with an error.
  bool Choose(int index);

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  void Set(int index, bool notify);

  std::vector<std::string> options_;
  int value_ = 0;
};

}  // namespace kerbside
