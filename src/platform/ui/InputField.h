#pragma once
// A one-line text entry. `onValueChanged` receives the text whenever it changes;
// `onEndEdit` receives it when the player finishes editing. With a character limit above 0
// longer texts are cut to that many characters (whole UTF-8 characters, never half of one).

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/ValueHook.h"

namespace kerbside {

class InputField : public Selectable {
 public:
  ValueHook<std::string> onValueChanged;
  ValueHook<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to the limit; notifies `onValueChanged` when the text changes.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  int characterLimit() const { return characterLimit_; }
  // 0 for no limit; the current text is cut to a new limit. A negative limit is refused
  // with an error.
  void SetCharacterLimit(int limit);

  // Editing ends: `onEndEdit` with the current text.
  void EndEdit();
  // The player types `text` over the field's contents and leaves it: SetText, then EndEdit.
  // Ignored when unreachable.
  bool EnterText(const std::string& text);

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  std::string Limit(const std::string& text) const;
  void Set(const std::string& text, bool notify);

  std::string text_;
  int characterLimit_ = 0;
};

}  // namespace kerbside
