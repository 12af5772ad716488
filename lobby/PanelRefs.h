// Small writes to the lobby's retained panels through their handles: a panel, label or picture
// that is gone (its scene unloaded) is skipped.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Node.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lobby {

inline void Show(const sf::Ref<sf::Node>& panel, bool on) {
    if (sf::Node* n = panel.Get()) n->SetActive(on);
}

inline void SetText(const sf::Ref<sf::Text>& label, const std::string& text) {
    if (sf::Text* t = label.Get()) t->text = text;
}

inline void SetPicture(const sf::Ref<sf::Image>& image,
                       const std::shared_ptr<sf::Texture>& picture) {
    if (sf::Image* i = image.Get()) i->sprite.texture = picture;
}

}  // namespace lobby
