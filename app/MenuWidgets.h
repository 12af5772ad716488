// Small builders for the retained screens of the splash, loading and menu scenes: elements
// placed by anchor in a canvas laid out top-down, texts that follow the selected language,
// pictures from the content folder, and flat buttons in the game's colours.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace sf {
class Button;
class Context;
class Image;
class Node;
class Texture;
}  // namespace sf
class xmlReader;

namespace sf::app {

// The menu's colours.
inline constexpr Color kMenuAccent{0.98f, 0.72f, 0.16f, 1};
inline constexpr Color kMenuPanel{0.08f, 0.1f, 0.14f, 0.82f};
inline constexpr Color kMenuButton{0.17f, 0.21f, 0.28f, 0.95f};
inline constexpr Color kMenuText{0.96f, 0.96f, 0.96f, 1};
inline constexpr Color kMenuDim{0.7f, 0.74f, 0.8f, 1};

// Where an element sits: `anchor` and `pivot` as fractions of the parent and of the element,
// measured from the top left (y down); `offset` in canvas units from the anchor, y down.
struct Place {
    Vec2 anchor;
    Vec2 pivot;
    Vec2 offset;
    Vec2 size;
};
inline Place TopLeft(float x, float y, float w, float h) {
    return {{0, 0}, {0, 0}, {x, y}, {w, h}};
}
inline Place TopRight(float x, float y, float w, float h) {
    return {{1, 0}, {1, 0}, {-x, y}, {w, h}};
}
inline Place Centre(float x, float y, float w, float h) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {w, h}};
}
inline Place BottomRight(float x, float y, float w, float h) {
    return {{1, 1}, {1, 1}, {-x, -y}, {w, h}};
}
inline Place BottomLeft(float x, float y, float w, float h) {
    return {{0, 1}, {0, 1}, {x, -y}, {w, h}};
}

// A screen-space canvas that scales with the screen against a 1000 x 461 phone screen.
Node* MakeCanvas(Context& ctx, const std::string& name, int sortingOrder);
Node* Element(Context& ctx, const std::string& name, Node* parent, const Place& place);
// Fills the parent, less `inset` on each side.
Node* Filling(Context& ctx, const std::string& name, Node* parent, float inset = 0);
Image* AddPicture(Node* node, const std::shared_ptr<Texture>& picture, Color tint = {1, 1, 1, 1});
Text* AddLabel(Node* node, const std::string& text, int size, TextAnchor alignment,
               Color color = kMenuText);
// A flat button with a caption (empty: none); returns the button's node.
Node* MakeButton(Context& ctx, const std::string& name, Node* parent, const Place& place,
                 Color color, std::function<void()> onClick);

// A picture of content/pictures (or content/icons with "icons/"); nullptr (logged) when it
// cannot be read.
std::shared_ptr<Texture> MenuPicture(const std::string& file, Log& log);

// Keeps a text on the current language's entry `key` of `texts`, with optional words around it.
class LocalizedText : public Component {
public:
    Ref<xmlReader> texts;
    std::string key;
    std::string prefix, suffix;

    void Start() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();
};
LocalizedText* Localize(Text* text, xmlReader* texts, const std::string& key);

// Sets the texts' language from the stored "SelectedLanguages" every frame; an index outside
// the table takes English.
class FollowStoredLanguage : public Component {
public:
    Ref<xmlReader> texts;
    void Awake() override { Update(); }
    void Update() override;
};

}  // namespace sf::app
