/*
 * Keeps a list of options and the index of the chosen one. Changes to the index go through Set,
 * which clamps to the current list and notifies only when the index really moves.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/Debug.h"

namespace kerbside {

void Dropdown::Set(int index, bool notify) {
  const int last = std::max(0, static_cast<int>(options_.size()) - 1);
  const int v = std::clamp(index, 0, last);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // Runs after the swap so the clamp uses the new list: value 4 with three new options becomes 2
  // and notifies. Value 1 stays and fires nothing, even if its text differs.
  Set(value_, true);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  // Appending cannot push the index out of range, so no clamp is needed.
  options_.insert(options_.end(), options.begin(), options.end());
}

void Dropdown::ClearOptions() {
  options_.clear();
  Set(0, true);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

std::string Dropdown::captionText() const {
  if (value_ < 0 || value_ >= static_cast<int>(options_.size())) return "";
  return options_[static_cast<size_t>(value_)];
}

bool Dropdown::Choose(int index) {
  if (!IsPointerReachable()) return false;
  // Checked here because SetValue would clamp a bad index and choose another option.
  if (index < 0 || index >= static_cast<int>(options_.size())) {
    Debug::LogError(Describe() + ": no option " + std::to_string(index) + " among " +
                    std::to_string(options_.size()));
    return false;
  }
  SetValue(index);
  return true;
}

void Dropdown::Bind(Bindings& b) {
  Selectable::Bind(b);
  b.Add("SetValue", &Dropdown::SetValue);
  b.Add("Choose", &Dropdown::Choose);
}

nlohmann::json Dropdown::Inspect() const {
  auto j = Selectable::Inspect();
  j["value"] = value_;
  j["caption"] = captionText();
  j["options"] = options_;
  return j;
}

}  // namespace kerbside
