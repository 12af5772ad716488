// The sample screen of both UI toolkits (see UiSample.h).
#include "app/UiSample.h"

#include "app/UiSampleTexts.h"

#include <string>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/GuiApi.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiServices.h"

namespace sf {

namespace {

using namespace uisample;

// The immediate-mode half: a lobby-like window drawn every GUI pass.
class UiSampleWindow : public Component {
public:
    // Mixes Latin and Cyrillic letters with a dash outside ASCII, so the text field is shown with
    // more than one script.
    std::string roomName = "Dust2 — Пыль";
    int created = 0;

    // Draws the whole window anew on each GUI pass, so what must last between passes, the room
    // name and the count, is kept in the component and not in the controls.
    void OnGUI() override {
        Gui* gui = GUI::Get();
        if (!gui) return;
        GUI::Window(
            1, Rect(kWindowX, kWindowY, kWindowW, kWindowH),
            [this, gui](int) {
                // A copy, so the larger font applies to this one label and the skin stays as it
                // is.
                GuiStyle title = gui->skin.label;
                title.fontSize = 18;
                GUI::Label(Rect(16, 32, 408, 28), "Room name / Название комнаты", &title);
                // The field returns the edited text; without storing it back, typing would be lost
                // on the next pass.
                roomName = GUI::TextField(Rect(16, 66, 408, 36), roomName, 24);
                if (GUI::Button(Rect(16, 118, 200, 44), "Create room")) ++created;
                GUI::Label(Rect(16, 180, 408, 28),
                           "<color=#FFCC00>" + std::to_string(created) + "</color> rooms created");
            },
            "Lobby");
    }
};

// An element at `rect` (x, y of its top-left corner below the parent's, y down), as screens
// are drawn on paper.
RectTransform* Place(Context& ctx, const std::string& name, Node* parent, Rect rect) {
    Node* n = ctx.world.CreateNode(name, parent);
    auto* rt = n->AddComponent<RectTransform>();
    // Anchors and pivot sit in the top left corner while y runs up, so y changes sign: a rect at
    // 20, 14 gets the position 20, -14.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {rect.x, -rect.y};
    rt->sizeDelta = rect.size();
    return rt;
}

// Fills its parent, less `inset` on each side.
RectTransform* Fill(Context& ctx, const std::string& name, Node* parent, float inset = 0) {
    Node* n = ctx.world.CreateNode(name, parent);
    auto* rt = n->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // The second pair is negative because it is measured from the parent's top right corner: an
    // inset of 5 in a box of 24 leaves 14.
    rt->SetOffsets({inset, inset}, {-inset, -inset});
    return rt;
}

Text* AddText(Node* node, const std::string& text, int size, TextAnchor alignment) {
    auto* t = node->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->wordWrap = false;
    return t;
}

Image* AddImage(Node* node, Color color) {
    auto* image = node->AddComponent<Image>();
    image->color = color;
    return image;
}

void BuildRetainedPanel(Context& ctx) {
    Node* root = ctx.world.CreateNode("SampleCanvas");
    auto* canvas = root->AddComponent<UiCanvas>();
    // Positions below are in units of this reference size, scaled to the window: at 2000 by 1124
    // each unit covers 2 pixels.
    canvas->referenceResolution = {1000, 562};
    canvas->matchWidthOrHeight = 0.5f;
    AddImage(Fill(ctx, "Backdrop", root)->node(), {kBackdrop[0], kBackdrop[1], kBackdrop[2], 1})
        ->raycastTarget = false;

    Node* panel = Place(ctx, "Panel", root, {kPanelX, kPanelY, kPanelW, kPanelH})->node();
    AddImage(panel, {0.16f, 0.19f, 0.25f, 1});
    auto* border = panel->AddComponent<Outline>();
    border->effectColor = {0.45f, 0.55f, 0.7f, 1};
    border->effectDistance = {2, -2};

    Node* title = Place(ctx, "Title", panel, {20, 14, 400, 48})->node();
    AddText(title, "Sitefall", 32, TextAnchor::MiddleLeft)->fontStyle = FontStyle::Bold;
    title->AddComponent<Shadow>()->effectDistance = {2, -2};

    struct Line {
        const char* name;
        const char* text;
        TextAnchor alignment;
    };
    // Arabic is read from right to left, hence its right alignment.
    const Line lines[] = {
        {"English", "Welcome to the front line", TextAnchor::MiddleLeft},
        {"Russian", "Добро пожаловать на передовую", TextAnchor::MiddleLeft},
        {"Arabic", "مرحبا بك في الخط الأمامي", TextAnchor::MiddleRight},
    };
    // The line constants are measured on the canvas, while Place wants a position inside the
    // panel, so the panel's origin is taken off here and for x below.
    float y = kLineY - kPanelY;
    for (const Line& line : lines) {
        Node* n = Place(ctx, line.name, panel, {kLineX - kPanelX, y, kLineW, kLineH})->node();
        AddText(n, line.text, 22, line.alignment)->color = {0.95f, 0.95f, 0.95f, 1};
        y += kLineH + kLineGap;
    }

    Node* status = Place(ctx, "Status", panel, {220, 250, 200, 44})->node();
    Text* statusText = AddText(status, "Not pressed yet", 16, TextAnchor::MiddleLeft);
    statusText->color = {0.7f, 0.75f, 0.8f, 1};

    Node* play = Place(ctx, "Play", panel, {20, 250, 180, 44})->node();
    auto* playButton = play->AddComponent<Button>();
    playButton->targetGraphic = AddImage(play, {0.2f, 0.45f, 0.85f, 1});
    AddText(Fill(ctx, "Label", play)->node(), "Play", 20, TextAnchor::MiddleCenter);
    Ref<Text> statusRef(statusText);
    // The count lives in the closure itself, hence `mutable`. It rises before it is printed, so
    // the first press reads "Pressed 1x".
    playButton->onClick.AddListener([statusRef, presses = 0]() mutable {
        if (Text* t = statusRef.Get()) t->text = "Pressed " + std::to_string(++presses) + "x";
    });

    Node* sound = Place(ctx, "Sound", panel, {20, 312, 220, 30})->node();
    AddImage(sound, {0, 0, 0, 0});  // catches the pointer over the whole row
    auto* toggle = sound->AddComponent<Toggle>();
    Node* box = Place(ctx, "Box", sound, {0, 3, 24, 24})->node();
    toggle->targetGraphic = AddImage(box, {0.85f, 0.85f, 0.85f, 1});
    toggle->graphic = AddImage(Fill(ctx, "Check", box, 5)->node(), {0.2f, 0.7f, 0.3f, 1});
    toggle->graphic->SetEnabled(false);
    AddText(Place(ctx, "Label", sound, {34, 0, 186, 30})->node(), "Sound", 18,
            TextAnchor::MiddleLeft);
    // Switched on only after `graphic` is assigned, so that the check mark disabled above follows
    // the change.
    toggle->SetIsOn(true);

    Node* volume = Place(ctx, "Volume", panel, {20, 366, 300, 20})->node();
    AddImage(volume, {0.08f, 0.09f, 0.11f, 1});
    auto* slider = volume->AddComponent<Slider>();
    RectTransform* fill = Fill(ctx, "Fill", volume);
    AddImage(fill->node(), {0.95f, 0.6f, 0.15f, 1})->raycastTarget = false;
    RectTransform* handle = Place(ctx, "Handle", volume, {0, -4, 14, 28});
    // Moved from the corner that Place uses to the middle of the left edge, with the pivot at its
    // own centre, so it is centred on the bar: 28 high on a bar of 20, it stands out 4 above and
    // below.
    handle->anchorMin = handle->anchorMax = {0, 0.5f};
    handle->pivot = {0.5f, 0.5f};
    handle->anchoredPosition = {};
    AddImage(handle->node(), {0.95f, 0.95f, 0.95f, 1})->raycastTarget = false;
    slider->fillRect = fill;
    slider->handleRect = handle;
    Node* percent = Place(ctx, "Percent", panel, {332, 361, 90, 30})->node();
    Text* percentText = AddText(percent, "", 16, TextAnchor::MiddleLeft);
    Ref<Text> percentRef(percentText);
    // The cast cuts off the fraction: 0.459 shows as 45%.
    slider->onValueChanged.AddListener([percentRef](float v) {
        if (Text* t = percentRef.Get()) t->text = std::to_string(static_cast<int>(v * 100)) + "%";
    });
    // Set after the listener is added, so that this first change fills in the empty percentage
    // text.
    slider->SetValue(0.7f);

    Node* language = Place(ctx, "Language", panel, {20, 412, 240, 34})->node();
    auto* dropdown = language->AddComponent<Dropdown>();
    dropdown->targetGraphic = AddImage(language, {0.24f, 0.27f, 0.33f, 1});
    dropdown->captionText =
        AddText(Fill(ctx, "Caption", language, 6)->node(), "", 18, TextAnchor::MiddleLeft);
    // Given last, when the caption that shows the choice is in place.
    dropdown->SetOptions({"English", "Русский", "العربية"});
}

}  // namespace

// A negative `language` builds the panel and the lobby window; any other value builds the text
// sheet, the only case that uses `page`.
void BuildUiSample(Context& ctx, int language, int page) {
    // Services are added only if the context has no Gui yet, so a second call reuses them. If
    // input, screen or renderer is missing, the error is logged and nothing is built.
    if (!ctx.GetService<Gui>()) {
        Input* input = ctx.GetService<Input>();
        Screen* screen = ctx.GetService<Screen>();
        Renderer* renderer = ctx.GetService<Renderer>();
        if (!input || !screen || !renderer) {
            ctx.log.Error("UI sample: the context has no input, screen or renderer");
            return;
        }
        AddUiServices(ctx, *input, *screen, renderer->canvas());
    }
    if (language >= 0) {
        ::uisample::BuildTextSheet(ctx, language, page);
        return;
    }
    BuildRetainedPanel(ctx);
    ctx.world.CreateNode("LobbyWindow")->AddComponent<UiSampleWindow>();
}

}  // namespace sf
