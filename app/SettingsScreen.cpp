// The settings screen (see SettingsScreen.h).
#include "app/SettingsScreen.h"

#include <functional>
#include <string>

#include "app/MenuWidgets.h"
#include "app/SettingsUI.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/AudioManager.h"
#include "services/UIManager.h"
#include "settings/BetterDropdown.h"

namespace sf::app {

namespace {

// Builds the settings screen as a tree of nodes and ties its widgets to one SettingsUI component,
// which sits on a separate node beside a tab switcher. A click or change goes from the widget
// through a small closure to a SettingsUI or AudioManager method. In the other direction, the
// builder stores references to the toggles, sliders and texts in SettingsUI, which writes current
// values into them when a tab is loaded. Waking is held back while the tree is put together, and
// the screen is hidden last.
constexpr Color kDarkText{0.1f, 0.08f, 0.02f, 1};
constexpr Color kTrack{0.12f, 0.14f, 0.18f, 1};

Node* CaptionButton(Context& ctx, const std::string& name, Node* parent, const Place& place,
                    Color colour, const std::string& caption, std::function<void()> onClick) {
    Node* n = MakeButton(ctx, name, parent, place, colour, std::move(onClick));
    // The caption's colour is chosen from the red channel of the background alone: red 0.9 gives
    // kDarkText, red 0.26 gives kMenuText. A bright green or blue background would still get
    // kMenuText.
    AddLabel(Filling(ctx, "Label", n, 4), caption, 18, TextAnchor::MiddleCenter,
             colour.r > 0.5f ? kDarkText : kMenuText);
    return n;
}

Toggle* MakeToggle(Context& ctx, const std::string& name, Node* parent, const Place& place) {
    Node* n = Element(ctx, name, parent, place);
    Image* back = AddPicture(n, nullptr, kTrack);
    back->raycastTarget = true;
    auto* toggle = n->AddComponent<Toggle>();
    toggle->targetGraphic = back;
    Image* mark = AddPicture(Filling(ctx, "Checkmark", n, 6), nullptr, kMenuAccent);
    toggle->graphic = mark;
    // Starts hidden to match a toggle nobody has switched on yet; from then on the toggle looks
    // after it as its `graphic`.
    mark->SetEnabled(false);
    return toggle;
}

Slider* MakeSlider(Context& ctx, const std::string& name, Node* parent, const Place& place) {
    Node* n = Element(ctx, name, parent, place);
    AddPicture(n, nullptr, kTrack)->raycastTarget = true;
    auto* slider = n->AddComponent<Slider>();
    Node* fill = Filling(ctx, "Fill", n, 3);
    AddPicture(fill, nullptr, kMenuAccent);
    slider->fillRect = fill->GetComponent<RectTransform>();
    return slider;
}

// Wraps a SettingsUI method without arguments as a callback. The closure holds a Ref and not a
// bare pointer, so a widget that outlives the settings component calls nothing instead of a dead
// object.
template <typename F>
std::function<void()> On(SettingsUI* settings, F f) {
    return [ref = Ref<SettingsUI>(settings), f] {
        if (SettingsUI* s = ref.Get()) (s->*f)();
    };
}

}  // namespace

// Returns the component and not the screen's node, and does not itself add that node to `screens`.
// SettingsUI opens the screen by the index kScreen, so the two must agree.
SettingsUI* BuildSettingsScreen(Context& ctx, UIManager* screens, xmlReader* texts) {
    // A canvas of its own, over the lobby's panels; its "Screen" is shown and hidden as
    // screen 8.
    Node* root = Filling(ctx, "Screen", MakeCanvas(ctx, "Settings", 8));
    AddPicture(Filling(ctx, "Backdrop", root), nullptr, {0.035f, 0.04f, 0.06f, 1})->raycastTarget =
        true;
    // Not under the screen's root: a component on a hidden node would not wake.
    Node* holder = ctx.world.CreateNode("SettingsUI");
    // From here to ResumeAwake waking is held back, so that components find their references
    // filled in when they wake. An early return in between would leave it suspended.
    ctx.world.SuspendAwake();
    auto* settings = holder->AddComponent<SettingsUI>();
    auto* tabs = holder->AddComponent<UIManager>();
    settings->mainUIManager = screens;
    settings->settingsUIManager = tabs;

    AddLabel(Element(ctx, "Title", root, TopLeft(24, 14, 300, 44)), "Settings", 30,
             TextAnchor::MiddleLeft);
    Node* back = MakeButton(ctx, "Back", root, TopRight(16, 14, 140, 44), kMenuButton,
                            [ref = Ref<UIManager>(screens)] {
                                if (UIManager* s = ref.Get()) s->ChangeUI(0);
                            });
    Localize(AddLabel(Filling(ctx, "Label", back, 4), "", 18, TextAnchor::MiddleCenter), texts,
             "button9");
    // The two arrays run in parallel, and their order is the tab number: SettingsUI passes 0, 1
    // and 2 to the tab switcher for audio, video and other. A new tab needs the same place in
    // both.
    const char* tabNames[] = {"Audio", "Video", "Other"};
    void (SettingsUI::*tabCalls[])() = {&SettingsUI::LoadAudioSettingsUI,
                                        &SettingsUI::LoadVideoSettingsUI,
                                        &SettingsUI::LoadOtherSettingsUI};
    Node* pages = Element(ctx, "Tabs", root, TopLeft(220, 76, 760, 370));
    for (int i = 0; i < 3; ++i) {
        Node* page = Filling(ctx, std::string(tabNames[i]) + "Tab", pages);
        UIManager::UI ui;
        ui.uiGameObject = page;
        ui.hasNavigation = true;
        // The buttons are 48 high at y 80, 140 and 200, which leaves 12 between them. A click does
        // not switch the tab directly: it calls the tab's Load method, which refreshes what it
        // needs and then switches.
        Node* button = CaptionButton(ctx, std::string(tabNames[i]) + "Button", root,
                                     TopLeft(24, 80 + 60.0f * i, 170, 48), kMenuButton, tabNames[i],
                                     On(settings, tabCalls[i]));
        ui.navigationGameObject =
            AddPicture(Element(ctx, "Marker", button, TopLeft(0, 0, 5, 48)), nullptr, kMenuAccent)
                ->node();
        ui.activeNavigationImage = button->GetComponent<Image>();
        ui.defaultNavigationColor = kMenuButton;
        ui.activeNavigationColor = {0.26f, 0.31f, 0.4f, 1};
        tabs->uiObjects.push_back(ui);
    }
    Node* audioTab = tabs->uiObjects[0].uiGameObject.Get();
    Node* videoTab = tabs->uiObjects[1].uiGameObject.Get();
    Node* otherTab = tabs->uiObjects[2].uiGameObject.Get();

    // Audio: a switch, a volume slider and its percentage for sound and for music.
    AudioManager* audio = AudioManager::instance();
    // Sound and music differ only in the members they use, so pointers to members let one loop
    // build both rows. The Ref pointers aim at fields of `settings`, which the loop fills in.
    struct Row {
        const char* key;
        float y;
        Ref<Toggle>* toggle;
        Ref<Slider>* slider;
        Ref<Text>* value;
        void (AudioManager::*flip)();
        void (SettingsUI::*volume)();
    };
    const Row rows[] = {{"button87", 10, &settings->soundToggle, &settings->soundSlider,
                         &settings->soundSliderValueText, &AudioManager::ToggleSound,
                         &SettingsUI::UpdateSoundVolume},
                        {"button88", 90, &settings->musicToggle, &settings->musicSlider,
                         &settings->musicSliderValueText, &AudioManager::ToggleMusic,
                         &SettingsUI::UpdateMusicVolume}};
    for (const Row& r : rows) {
        Localize(AddLabel(Element(ctx, "Label", audioTab, TopLeft(0, r.y, 160, 44)), "", 22,
                          TextAnchor::MiddleLeft),
                 texts, r.key);
        Toggle* toggle = MakeToggle(ctx, "Switch", audioTab, TopLeft(170, r.y + 4, 36, 36));
        // The handler ignores the new state and flips the manager's switch, so the two stay in
        // step only if they agreed beforehand.
        toggle->onValueChanged.AddListener([ref = Ref<AudioManager>(audio), flip = r.flip](bool) {
            if (AudioManager* a = ref.Get()) (a->*flip)();
        });
        Slider* slider = MakeSlider(ctx, "Volume", audioTab, TopLeft(240, r.y + 12, 360, 20));
        // The value is dropped because the SettingsUI method reads it back from its own slider
        // reference, which is stored just below.
        slider->onValueChanged.AddListener([call = On(settings, r.volume)](float) { call(); });
        *r.toggle = toggle;
        *r.slider = slider;
        *r.value = AddLabel(Element(ctx, "Percent", audioTab, TopLeft(620, r.y, 100, 44)), "", 22,
                            TextAnchor::MiddleLeft, kMenuAccent);
    }

    // Video: the resolution drop-down and full screen.
    Localize(AddLabel(Element(ctx, "ResolutionLabel", videoTab, TopLeft(0, 10, 180, 44)), "", 22,
                      TextAnchor::MiddleLeft),
             texts, "button83");
    // The dropdown component sits on the button's own node, but the click goes through SettingsUI,
    // which rebuilds the entries before opening the list.
    Node* dropdownNode = MakeButton(ctx, "Resolution", videoTab, TopLeft(190, 10, 220, 44),
                                    kMenuButton, On(settings, &SettingsUI::ResolutionDropdown));
    auto* dropdown = dropdownNode->AddComponent<BetterDropdown>();
    dropdown->dropdownTitleText =
        AddLabel(Filling(ctx, "Title", dropdownNode, 4), "", 20, TextAnchor::MiddleCenter);
    Node* list = Element(ctx, "List", dropdownNode, Centre(0, 0, 220, 230));
    AddPicture(list, nullptr, {0.06f, 0.07f, 0.1f, 0.98f})->raycastTarget = true;
    // The inset of 4 at top and bottom and the spacing of 2 are part of the height sum in
    // ResolutionDropdown; change them together.
    Node* entries = Filling(ctx, "Entries", list, 4);
    auto* column = entries->AddComponent<VerticalLayoutGroup>();
    column->spacing = 2;
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    dropdown->dropdownLayout = list;
    settings->resolutionDropdown = dropdown;
    settings->resolutionLayout = entries;
    // The factory captures nothing and builds in the context it is given, since it runs after this
    // function has returned, whenever an entry is instantiated.
    ctx.templates.Register(SettingsUI::kResolutionTemplate, [](Context& c) {
        Node* entry = c.world.CreateNode(SettingsUI::kResolutionTemplate);
        entry->AddComponent<RectTransform>()->sizeDelta = {200, 32};
        Image* back = AddPicture(entry, nullptr, kMenuButton);
        back->raycastTarget = true;
        auto* button = entry->AddComponent<Button>();
        button->targetGraphic = back;
        auto* ui = entry->AddComponent<ThisResolutionUI>();
        ui->resolutionText =
            AddLabel(Filling(c, "Label", entry, 2), "", 17, TextAnchor::MiddleCenter);
        // The index is not known yet: ResolutionDropdown sets it on the instance, and the click
        // reads it from there.
        button->onClick.AddListener([ref = Ref<ThisResolutionUI>(ui)] {
            if (ThisResolutionUI* u = ref.Get()) u->ChangeResolution();
        });
        return entry;
    });
    Localize(AddLabel(Element(ctx, "FullScreenLabel", videoTab, TopLeft(440, 10, 180, 44)), "", 22,
                      TextAnchor::MiddleLeft),
             texts, "button92");
    Toggle* full = MakeToggle(ctx, "FullScreen", videoTab, TopLeft(630, 14, 36, 36));
    full->onValueChanged.AddListener(
        [call = On(settings, &SettingsUI::ToggleFullscreen)](bool) { call(); });
    settings->fullscreenToggle = full;

    // Other: resetting the owned skins, after a question.
    CaptionButton(ctx, "ResetSkins", otherTab, TopLeft(0, 10, 260, 48), kMenuButton,
                  "Reset owned skins", On(settings, &SettingsUI::ShowResetInventoryWarningUI));
    Node* warning = Element(ctx, "ResetWarning", otherTab, TopLeft(0, 80, 520, 150));
    AddPicture(warning, nullptr, kMenuPanel)->raycastTarget = true;
    AddLabel(Element(ctx, "Question", warning, TopLeft(16, 12, 490, 60)),
             "Every skin you own will be gone. Reset?", 20, TextAnchor::MiddleLeft)
        ->wordWrap = true;
    Node* yes = MakeButton(ctx, "Yes", warning, TopLeft(16, 88, 150, 46), kMenuAccent,
                           On(settings, &SettingsUI::ResetInventory));
    Localize(AddLabel(Filling(ctx, "Label", yes, 4), "", 18, TextAnchor::MiddleCenter, kDarkText),
             texts, "button97");
    Node* no = MakeButton(ctx, "No", warning, TopLeft(182, 88, 150, 46), kMenuButton,
                          On(settings, &SettingsUI::HideResetInventoryWarningUI));
    Localize(AddLabel(Filling(ctx, "Label", no, 4), "", 18, TextAnchor::MiddleCenter), texts,
             "button98");
    warning->SetActive(false);
    settings->resetInventoryWarningUI = warning;

    // The order matters: components wake while the root is still active, then the audio tab is
    // chosen, and only then is the screen hidden. Hiding the root first would keep the components
    // under it from waking.
    ctx.world.ResumeAwake();
    tabs->ChangeUI(0, false);
    root->SetActive(false);
    return settings;
}

}  // namespace sf::app
