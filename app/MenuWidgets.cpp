// Builders of the start and menu screens (see MenuWidgets.h).
#include "app/MenuWidgets.h"

#include "content/src/ContentFiles.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/ImageFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "settings/StoredSettings.h"
#include "settings/xmlReader.h"

namespace sf::app {

// Builds the nodes of canvas screens: a root canvas, elements placed below it from a top-left,
// y-down Place, and the pictures, labels and buttons put on those nodes. Most builders return the
// node or component they made, so a caller nests its calls by passing one result on as the next
// parent. Texts follow the language by polling: FollowStoredLanguage copies the stored choice into
// the table, and LocalizedText compares its string with the table's entry at every Update.
Node* MakeCanvas(Context& ctx, const std::string& name, int sortingOrder) {
    Node* root = ctx.world.CreateNode(name);
    auto* canvas = root->AddComponent<UiCanvas>();
    canvas->referenceResolution = {1000, 461};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = sortingOrder;
    return root;
}

Node* Element(Context& ctx, const std::string& name, Node* parent, const Place& p) {
    Node* n = ctx.world.CreateNode(name, parent);
    auto* rt = n->AddComponent<RectTransform>();
    // RectTransform measures y up from the bottom, so the fractions are flipped and the offset
    // negated. TopLeft(10, 20, 100, 40) becomes anchor and pivot {0, 1} at {10, -20}, which is 20
    // units below the parent's top edge. Equal anchors make sizeDelta the element's own size.
    rt->anchorMin = rt->anchorMax = {p.anchor.x, 1 - p.anchor.y};
    rt->pivot = {p.pivot.x, 1 - p.pivot.y};
    rt->anchoredPosition = {p.offset.x, -p.offset.y};
    rt->sizeDelta = p.size;
    return n;
}

Node* Filling(Context& ctx, const std::string& name, Node* parent, float inset) {
    Node* n = ctx.world.CreateNode(name, parent);
    auto* rt = n->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->SetOffsets({inset, inset}, {-inset, -inset});
    return n;
}

Image* AddPicture(Node* node, const std::shared_ptr<Texture>& picture, Color tint) {
    auto* image = node->AddComponent<Image>();
    image->sprite.texture = picture;
    image->color = tint;
    // Lets the pointer through to whatever lies behind the picture; MakeButton adds its own Image
    // and leaves this flag alone.
    image->raycastTarget = false;
    return image;
}

Text* AddLabel(Node* node, const std::string& text, int size, TextAnchor alignment, Color color) {
    auto* t = node->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->color = color;
    t->wordWrap = false;
    return t;
}

Node* MakeButton(Context& ctx, const std::string& name, Node* parent, const Place& place,
                 Color color, std::function<void()> onClick) {
    Node* n = Element(ctx, name, parent, place);
    auto* image = n->AddComponent<Image>();
    image->color = color;
    auto* button = n->AddComponent<Button>();
    button->targetGraphic = image;
    button->colors.highlightedColor = {1.15f, 1.15f, 1.15f, 1};
    button->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    // Calling an empty std::function throws, so a button without an action gets no listener.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return n;
}

std::shared_ptr<Texture> MenuPicture(const std::string& file, Log& log) {
    // The prefix test keeps "icons/a.png" as it is and turns "a.png" into "pictures/a.png".
    std::string path = file.rfind("icons/", 0) == 0 ? file : "pictures/" + file;
    auto bytes = content::ReadContentFile(path);
    // Preset for a file that could not be read; DecodePng gets the pointer so that it can put its
    // own reason there.
    std::string error = "cannot read it";
    auto texture = bytes ? DecodePng(file, *bytes, &error) : nullptr;
    if (!texture) log.Warning("Menu: picture " + path + " not usable: " + error);
    return texture;
}

void LocalizedText::Refresh() {
    xmlReader* table = texts.Get();
    Text* text = node()->GetComponent<Text>();
    if (!table || !text) return;
    std::string now = prefix + table->Text(key) + suffix;
    // Only a change lays the text out again.
    if (now != text->text) text->text = std::move(now);
}

LocalizedText* Localize(Text* text, xmlReader* texts, const std::string& key) {
    auto* l = text->node()->AddComponent<LocalizedText>();
    l->texts = texts;
    l->key = key;
    // Fills the text at once, without waiting for the component's first Start or Update.
    l->Refresh();
    return l;
}

void FollowStoredLanguage::Update() {
    xmlReader* table = texts.Get();
    if (!table) return;
    // An index out of range is replaced only in the table; the stored preference keeps its value.
    int language = context().prefs.GetInt(std::string(stored::SelectedLanguages), 0);
    if (language < 0 || language >= static_cast<int>(table->languages.size()))
        language = xmlReader::kEnglish;
    table->currentLanguage = language;
}

}  // namespace sf::app
