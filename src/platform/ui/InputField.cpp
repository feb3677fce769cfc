/*
 * Holds a line of text cut to an optional character limit. Text changes go through Set, which
 * applies the limit and notifies only if the result differs; the end of an edit is a separate
 * event.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/Debug.h"

namespace kerbside {

std::string InputField::Limit(const std::string& text) const {
  // A limit of 0 means no limit.
  if (characterLimit_ <= 0) return text;
  // Count characters, not bytes: a UTF-8 continuation byte (10xxxxxx) starts none.
  int characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    // Cutting where the next character starts keeps the last one whole: with limit 2, "aéb" is cut
    // at byte 3, after both bytes of "é".
    if (characters == characterLimit_) return text.substr(0, i);
    ++characters;
  }
  return text;
}

void InputField::Set(const std::string& text, bool notify) {
  std::string limited = Limit(text);
  if (limited == text_) return;
  text_ = std::move(limited);
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& text) { Set(text, true); }
void InputField::SetTextWithoutNotify(const std::string& text) { Set(text, false); }

void InputField::SetCharacterLimit(int limit) {
  if (limit < 0) {
    Debug::LogError(Describe() + ": character limit must not be negative, got " + std::to_string(limit));
    return;
  }
  characterLimit_ = limit;
  // Applies the new limit to the present text, and notifies if that shortens it.
  Set(text_, true);
}

void InputField::EndEdit() { onEndEdit.Invoke(text_); }

bool InputField::EnterText(const std::string& text) {
  if (!IsPointerReachable()) return false;
  SetText(text);
  // Fires even when the text entered equals the old one and SetText stayed silent.
  EndEdit();
  return true;
}

void InputField::Bind(Bindings& b) {
  Selectable::Bind(b);
  b.Add("SetText", &InputField::SetText);
  b.Add("EndEdit", &InputField::EndEdit);
  b.Add("EnterText", &InputField::EnterText);
}

nlohmann::json InputField::Inspect() const {
  auto j = Selectable::Inspect();
  j["text"] = text_;
  j["characterLimit"] = characterLimit_;
  return j;
}

}  // namespace kerbside
