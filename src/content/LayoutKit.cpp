/*
 * Looks widgets up by path and changes them where they stand, each helper going through At. A path
 * that finds nothing is logged there and the change is skipped, so a misspelt path leaves the rest
 * of the layout intact.
 */
#include "content/LayoutKit.h"

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside::kit {

GameObject* At(Transform& root, std::string_view path) {
  Transform* t = root.Find(path);
  if (!t) Debug::LogError(fmt::format("Layout: no \"{}\" under \"{}\"", path, root.gameObject().name()));
  return t ? &t->gameObject() : nullptr;
}

void Place(Transform& root, const Spot& spot) {
  if (GameObject* go = At(root, spot.path)) go->AddComponent<RectTransform>().Set(spot.anchor, spot.offset, spot.size);
}

void Style(Transform& root, std::string_view path, int fontSize, const Color& color) {
  if (GameObject* go = At(root, path)) {
    // An object without a Text is passed over with no log.
    if (Text* text = go->GetComponent<Text>()) {
      text->fontSize = fontSize;
      text->color = color;
    }
  }
}

void Tint(Transform& root, std::string_view path, const Color& color) {
  if (GameObject* go = At(root, path)) {
    if (Image* image = go->GetComponent<Image>()) image->color = color;
  }
}

}  // namespace kerbside::kit
