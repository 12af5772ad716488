// The main menu's screen (see MenuScene.h).
#include "app/MenuScene.h"

#include "app/MenuPlay.h"
#include "app/MenuWidgets.h"
#include "app/SettingsScreen.h"
#include "app/SettingsUI.h"
#include "app/StartScenes.h"
#include "cases/CurrencyManager.h"
#include "content/src/ClipFiles.h"
#include "core/GameSettings.h"
#include "lobby/ConnectingImage.h"
#include "lobby/CreditsWindow.h"
#include "lobby/MenuButtons.h"
#include "lobby/ProfileWindow.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Shadow.h"
#include "services/ADManager.h"
#include "services/ApplicationFunctions.h"
#include "services/RuntimeManager.h"
#include "services/UIManager.h"
#include "settings/OptionsSettings.h"
#include "settings/xmlReader.h"

namespace sf::app {

namespace {

// Caption colour for the buttons painted in kMenuAccent: Collect, Play and the Yes of the quit
// question.
constexpr Color kDarkText{0.12f, 0.08f, 0.02f, 1};

// With adverts on: a button under the cases tile that plays a rewarded advert, and the panel a
// watched advert opens, whose button collects the coins once.
void AddAdvertReward(Context& ctx, Node* main, Node* canvas) {
    ADManager* ads = ADManager::instance();
    // With adverts off neither the button nor the panel is made, and showReward is left as it was.
    if (!ads || !ads->enableAdvertisements) return;
    // The button handlers run long after this function has returned, so they hold a Ref and test
    // it at each press instead of keeping a bare pointer.
    Ref<ADManager> adsRef(ads);
    Node* watch =
        MakeButton(ctx, "WatchAdvert", main, Centre(250, 150, 340, 40), kMenuButton, [adsRef] {
            if (ADManager* a = adsRef.Get()) a->ShowRewardedAd();
        });
    AddLabel(Filling(ctx, "Label", watch, 4), "Watch an advert: +2 coins", 17,
             TextAnchor::MiddleCenter, kMenuAccent);
    Node* panel = Filling(ctx, "AdvertReward", canvas);
    // As a raycast target the full-size picture catches presses, so the menu behind cannot be used
    // while the reward waits.
    AddPicture(panel, nullptr, {0, 0, 0, 0.6f})->raycastTarget = true;
    Node* box = Element(ctx, "Box", panel, Centre(0, 0, 380, 170));
    AddPicture(box, nullptr, kMenuPanel);
    AddLabel(Element(ctx, "Title", box, TopLeft(0, 18, 380, 50)), "Thanks for watching!", 26,
             TextAnchor::MiddleCenter);
    Ref<Node> panelRef(panel);
    // The button is centred in the 380 wide box: 95 + 190 + 95. Its handler hides the panel after
    // paying, which takes the button away until the panel is shown again.
    Node* collect =
        MakeButton(ctx, "Collect", box, TopLeft(95, 100, 190, 48), kMenuAccent, [adsRef, panelRef] {
            if (ADManager* a = adsRef.Get()) a->OdulAdsCoin();
            if (Node* p = panelRef.Get()) p->SetActive(false);
        });
    AddLabel(Filling(ctx, "Label", collect, 4), "Collect +2", 20, TextAnchor::MiddleCenter,
             kDarkText);
    panel->SetActive(false);
    // The panel starts hidden, and nothing in this function shows it; the advert manager holds it
    // for that.
    ads->showReward = panel;
}

std::shared_ptr<AudioClip> ClickClip(Log& log) {
    std::string error;
    // The read is bounded at 1 << 20, that is 1,048,576 bytes. If it fails, decoding is skipped
    // and `error` still holds the reason for the warning below. The menu is then built with a null
    // clip.
    auto bytes = content::ReadBoundedContentFile("sounds/ui_click.wav", 1 << 20, &error);
    auto clip = bytes ? AudioClip::Decode("ui_click", *bytes, &error) : nullptr;
    if (!clip) log.Warning("Menu: no click sound: " + error);
    return clip;
}

// A button with one localised caption filling it.
Node* TextButton(Context& ctx, const std::string& name, Node* parent, const Place& place,
                 Color color, xmlReader* texts, const std::string& key, int size,
                 std::function<void()> onClick, Color textColor = kMenuText) {
    Node* button = MakeButton(ctx, name, parent, place, color, std::move(onClick));
    // The label is made empty and gets its words through Localize, by key, so no caption text is
    // passed to this helper.
    Localize(
        AddLabel(Filling(ctx, "Label", button, 4), "", size, TextAnchor::MiddleCenter, textColor),
        texts, key);
    return button;
}

// Takes over a node of this name if the world has one, else makes it. Callers add their components
// to whichever node they get, so they must not assume it is bare.
Node* NodeNamed(Context& ctx, const char* name) {
    Node* n = ctx.world.Find(name);
    return n ? n : ctx.world.CreateNode(name);
}

}  // namespace

// Every change of window goes through here. Each window is enabled by comparing it with the
// requested one, so opening one closes the others, and None closes them all and lifts the shade.
void MainMenuScreen::Open(Window window) {
    open_ = window;
    if (ProfileWindow* p = profile.Get()) p->SetEnabled(window == Window::Profile);
    if (OptionsSettings* o = options.Get()) o->SetEnabled(window == Window::Options);
    if (CreditsWindow* c = credits.Get()) c->SetEnabled(window == Window::Credits);
    if (Node* s = shade.Get()) s->SetActive(window != Window::None);
    // Back on at the next frame, so the Escape that closed a window does not also ask to quit.
    if (window != Window::None)
        if (ApplicationFunctions* q = quitting.Get()) q->SetEnabled(false);
}

void MainMenuScreen::Play() {
    bool lobbyWindows = PlayFromMenu(context());
    // The overlay is for the direct start only; when the lobby's windows took over they would be
    // covered by it. Update takes it down again if the start fails.
    if (Node* c = connecting.Get()) c->SetActive(!lobbyWindows);
}

void MainMenuScreen::Update() {
    if (Text* t = coins.Get()) {
        // The balance as the case shop charges it, in whole coins.
        CurrencyManager* money = CurrencyManager::instance();
        // The cast drops the fraction instead of rounding, so 12.75 shows as 12 and the label
        // never promises a coin the player does not have. Without a currency manager the label is
        // empty.
        std::string shown = money ? std::to_string(static_cast<long>(money->normalCurrency)) : "";
        if (shown != t->text) t->text = std::move(shown);
    }
    ApplicationFunctions* q = quitting.Get();
    // This must stay ahead of the back-button test below. In the frame that closes a window, open_
    // still names it here, so quitting is switched on one update later. Placed after that test, it
    // would come back on in the very frame of the press.
    if (q && !q->enabled() && open_ == Window::None) q->SetEnabled(true);
    Input* input = context().GetService<Input>();
    if (open_ != Window::None && input && input->backPressed()) Open(Window::None);
    // The counter moves only while a window is pending, since && stops at the first false test.
    // The requested window opens once the count has passed 1, and clearing pending_ makes that
    // happen once.
    if (pending_ != Window::None && ++frames_ > 1) {
        Open(pending_);
        pending_ = Window::None;
    }
    std::string failure = MenuPlayFailure(context());
    if (!failure.empty()) {
        // A Play that failed: say why for a while, and offer the menu again.
        if (Node* c = connecting.Get()) c->SetActive(false);
        if (Text* t = notice.Get()) t->text = failure;
        // A new failure during an older notice replaces its text and starts the six seconds
        // afresh.
        noticeSeconds_ = 6;
        // The failure has to be forgotten once copied. Left in place, it would be found again at
        // the next update, set the time back to 6 and keep the notice up for good.
        ClearMenuPlayFailure(context());
    } else if (noticeSeconds_ > 0) {
        noticeSeconds_ -= time().deltaTime();
        // The text is cleared in the one update where the time runs out; after that the test above
        // is false and the label is left alone.
        if (noticeSeconds_ <= 0)
            if (Text* t = notice.Get()) t->text.clear();
    }
}

// Builds the whole menu in one pass. The text reader comes first because the captions are bound to
// it, then the components the buttons call, then the canvas. Button handlers hold Refs and look up
// their targets when pressed, so parts such as the shade, the quit question and the windows can be
// attached to them further down.
void BuildMenuScreen(Context& ctx) {
    Log& log = ctx.log;
    Node* textsNode = ctx.world.CreateNode("MenuTexts");
    auto* texts = textsNode->AddComponent<xmlReader>();
    textsNode->AddComponent<FollowStoredLanguage>()->texts = texts;

    Node* buttonsNode = NodeNamed(ctx, "MenuButtons");
    auto* clickSource = buttonsNode->AddComponent<AudioSource>();
    auto* menu = buttonsNode->AddComponent<MenuButtons>();
    // The clip may be null when it could not be loaded. The profile and credits windows are given
    // the same clip and source below.
    menu->ClickSong = ClickClip(log);
    menu->thisAudioSource = clickSource;
    auto* screen = buttonsNode->AddComponent<MainMenuScreen>();
    Ref<MainMenuScreen> screenRef(screen);
    // This does not open a window; it returns a callable that does. Hence the second pair of
    // brackets in `open(Window::Profile)()` inside a handler, and none where the callable itself
    // is handed on, as with toMain.
    auto open = [screenRef](MainMenuScreen::Window w) {
        return [screenRef, w] {
            if (MainMenuScreen* s = screenRef.Get()) s->Open(w);
        };
    };
    Ref<MenuButtons> menuRef(menu);
    auto click = [menuRef] {
        if (MenuButtons* m = menuRef.Get()) m->Click();
    };

    Node* canvas = MakeCanvas(ctx, "MenuCanvas", 0);
    AddPicture(Filling(ctx, "Backdrop", canvas), MenuPicture("map_Dust2.png", log),
               {0.62f, 0.6f, 0.6f, 1});
    AddPicture(Filling(ctx, "Shadow", canvas), nullptr, {0.02f, 0.03f, 0.05f, 0.45f});
    // The title, tiles and buttons hang under this node, so they can be hidden together. The
    // overlays and the shade are its siblings on the canvas and do not go away with it.
    Node* main = Filling(ctx, "Main", canvas);

    // Title.
    AddPicture(Element(ctx, "Logo", main, Centre(-225, -60, 360, 180)),
               MenuPicture("logo.png", log))
        ->preserveAspect = true;
    Node* title = Element(ctx, "Title", main, Centre(-225, 58, 440, 64));
    Text* titleText = AddLabel(title, "SITEFALL", 52, TextAnchor::MiddleCenter);
    titleText->fontStyle = FontStyle::Bold;
    title->AddComponent<Shadow>()->effectDistance = {3, -3};

    // The profile tile: who plays, with the name field.
    Node* tile = Element(ctx, "ProfileTile", main, TopLeft(16, 14, 318, 66));
    AddPicture(tile, nullptr, kMenuPanel);
    AddPicture(Element(ctx, "Avatar", tile, TopLeft(7, 7, 52, 52)),
               MenuPicture("team_counter.png", log));
    Node* field = Element(ctx, "NameInput", tile, TopLeft(68, 6, 242, 30));
    // The picture is the part of the field that takes the press, so it needs to be a raycast
    // target.
    AddPicture(field, nullptr, {0.03f, 0.04f, 0.06f, 0.9f})->raycastTarget = true;
    auto* input = field->AddComponent<InputField>();
    input->characterLimit = 13;
    input->textComponent = AddLabel(Filling(ctx, "Text", field, 6), "", 18, TextAnchor::MiddleLeft);
    // The tile is 66 high: the name field covers 6 to 36 and this button 40 to 62, which leaves a
    // gap of 4 between them and 4 below.
    TextButton(ctx, "ProfileButton", tile, TopLeft(68, 40, 120, 22), kMenuButton, texts, "button17",
               13, [open, click] {
                   click();
                   open(MainMenuScreen::Window::Profile)();
               });

    // Options and exit, top right.
    auto* app = ctx.world.CreateNode("ApplicationFunctions")->AddComponent<ApplicationFunctions>();
    Ref<ApplicationFunctions> appRef(app);
    TextButton(ctx, "OptionsButton", main, TopRight(16, 14, 150, 44), kMenuButton, texts, "button2",
               18, [open, click] {
                   click();
                   open(MainMenuScreen::Window::Options)();
               });
    // Exit only raises the question; the call that quits sits behind the Yes button.
    TextButton(ctx, "ExitButton", main, TopRight(176, 14, 120, 44), kMenuButton, texts, "button3",
               18, [appRef] {
                   if (ApplicationFunctions* a = appRef.Get()) a->ShowQuitWarningUI();
               });

    // Play.
    Node* play = MakeButton(ctx, "PlayButton", main, Centre(250, -40, 340, 112), kMenuAccent,
                            [screenRef, click] {
                                click();
                                if (MainMenuScreen* s = screenRef.Get()) s->Play();
                            });
    // Localize returns its own component and not the Text, so the bold style is set by going back
    // through the node.
    Localize(AddLabel(Element(ctx, "Label", play, Centre(0, -12, 320, 60)), "", 46,
                      TextAnchor::MiddleCenter, kDarkText),
             texts, "button1")
        ->node()
        ->GetComponent<Text>()
        ->fontStyle = FontStyle::Bold;
    Localize(AddLabel(Element(ctx, "Subtitle", play, Centre(0, 32, 320, 24)), "", 16,
                      TextAnchor::MiddleCenter, kDarkText),
             texts, "button5");

    // Cases and the sound toggle under Play.
    Node* cases =
        MakeButton(ctx, "CasesButton", main, Centre(163, 76, 166, 76), kMenuButton, [menuRef] {
            if (MenuButtons* m = menuRef.Get()) m->CaseOnn();
        });
    AddPicture(Element(ctx, "Icon", cases, Centre(-34, 0, 64, 64)),
               MenuPicture("icons/case_starter.png", log));
    AddPicture(Element(ctx, "CoinIcon", cases, Centre(22, 0, 22, 22)),
               MenuPicture("hud_cash.png", log), kMenuAccent);
    // Left empty here; MainMenuScreen::Update writes the balance into it.
    screen->coins = AddLabel(Element(ctx, "Coins", cases, Centre(56, 0, 48, 26)), "", 17,
                             TextAnchor::MiddleLeft, kMenuAccent);
    // SoundOn and SoundOff fill the same rectangle, so only one of them may be active at a time.
    // SoundOn is showing at first, and both are handed to MenuButtons, whose FalseSounds and
    // TrueSounds they call.
    Node* soundOn =
        MakeButton(ctx, "SoundOn", main, Centre(337, 76, 166, 76), kMenuButton, [menuRef] {
            if (MenuButtons* m = menuRef.Get()) m->FalseSounds();
        });
    Node* soundOff =
        MakeButton(ctx, "SoundOff", main, Centre(337, 76, 166, 76), kMenuButton, [menuRef] {
            if (MenuButtons* m = menuRef.Get()) m->TrueSounds();
        });
    // Both buttons share the title text and differ in the state line, which has its own key and is
    // in the accent colour on SoundOn and dim on SoundOff.
    for (auto [button, state] : {std::pair{soundOn, "button89"}, std::pair{soundOff, "button90"}}) {
        Localize(AddLabel(Element(ctx, "Title", button, Centre(0, -13, 150, 26)), "", 18,
                          TextAnchor::MiddleCenter),
                 texts, "button87");
        Localize(AddLabel(Element(ctx, "State", button, Centre(0, 14, 150, 24)), "", 16,
                          TextAnchor::MiddleCenter, button == soundOn ? kMenuAccent : kMenuDim),
                 texts, state);
    }
    soundOff->SetActive(false);
    menu->Play = play;
    menu->CaseOnOff = cases;
    menu->ButtonTrue = soundOn;
    menu->ButtonFalse = soundOff;
    AddAdvertReward(ctx, main, canvas);

    // Credits and the version, along the bottom.
    TextButton(ctx, "CreditsButton", main, BottomLeft(16, 14, 130, 36), kMenuButton, texts,
               "button4", 16, [open, click] {
                   click();
                   open(MainMenuScreen::Window::Credits)();
               });
    Localize(AddLabel(Element(ctx, "Version", main, BottomRight(16, 14, 260, 30)), "", 14,
                      TextAnchor::MiddleRight, kMenuDim),
             texts, "button95")
        ->suffix = " v2.7.7";

    Text* notice = AddLabel(Element(ctx, "Notice", main, Centre(0, 180, 700, 30)), "", 17,
                            TextAnchor::MiddleCenter, {1, 0.45f, 0.4f, 1});

    // Play under way.
    Node* connecting = Filling(ctx, "Connecting", canvas);
    // Catches presses over the full canvas, so Play cannot be pressed a second time while a start
    // is under way.
    AddPicture(connecting, nullptr, {0, 0, 0, 0.6f})->raycastTarget = true;
    Node* spinner = Element(ctx, "Spinner", connecting, Centre(0, -20, 56, 56));
    AddPicture(spinner, MenuPicture("spinner.png", log), kMenuAccent);
    spinner->AddComponent<ConnectingImage>()->speed = 240;
    Localize(AddLabel(Element(ctx, "Text", connecting, Centre(0, 40, 500, 36)), "", 22,
                      TextAnchor::MiddleCenter),
             texts, "button46");
    connecting->SetActive(false);

    // Behind the windows: the menu dims and takes no presses.
    Node* shade = Filling(ctx, "WindowShade", canvas);
    AddPicture(shade, nullptr, {0, 0, 0, 0.55f})->raycastTarget = true;
    shade->SetActive(false);
    screen->shade = shade;
    screen->connecting = connecting;
    screen->notice = notice;

    // The quit question.
    Node* quit = Filling(ctx, "QuitWarning", canvas);
    AddPicture(quit, nullptr, {0, 0, 0, 0.6f})->raycastTarget = true;
    Node* box = Element(ctx, "Box", quit, Centre(0, 0, 380, 170));
    AddPicture(box, nullptr, kMenuPanel);
    Localize(AddLabel(Element(ctx, "Title", box, TopLeft(0, 18, 380, 50)), "", 30,
                      TextAnchor::MiddleCenter),
             texts, "button3")
        ->suffix = "?";
    // The two answers sit evenly in the 380 wide box: Yes covers 30 to 180 and No 200 to 350, with
    // 20 between them and 30 at either edge.
    TextButton(
        ctx, "Yes", box, TopLeft(30, 100, 150, 48), kMenuAccent, texts, "button97", 20,
        [appRef] {
            if (ApplicationFunctions* a = appRef.Get()) a->Quit();
        },
        kDarkText);
    TextButton(ctx, "No", box, TopLeft(200, 100, 150, 48), kMenuButton, texts, "button98", 20,
               [appRef] {
                   if (ApplicationFunctions* a = appRef.Get()) a->HideQuitWarningUI();
               });
    quit->SetActive(false);

    // The fade over everything.
    Node* fadeCanvas = MakeCanvas(ctx, "MenuFade", 10);
    // The image is fully transparent to begin with, so the menu shows through until the colour of
    // MenuButtons' fadeImage is changed.
    Image* fade = AddPicture(Filling(ctx, "Fade", fadeCanvas), nullptr, {0, 0, 0, 0});

    menu->fadeImage = fade;
    menu->MainObject = main;

    // Screen 0 is the main menu (set by the runtime manager), screen 8 the settings.
    auto* screens = ctx.world.CreateNode("MainUIManager")->AddComponent<UIManager>();
    // The list is indexed by screen number, so it needs one entry more than the highest: with the
    // settings at 8 that is nine, 0 to 8. It must be resized before the settings entry is written
    // below.
    screens->uiObjects.resize(SettingsUI::kScreen + 1);
    BuildSettingsScreen(ctx, screens, texts);
    // Relies on BuildSettingsScreen having made a node named "Settings" with a child "Screen";
    // renaming either there means changing the lookups here too.
    screens->uiObjects[SettingsUI::kScreen].uiGameObject =
        ctx.world.Find("Settings")->FindChild("Screen");
    MakeButton(ctx, "SettingsButton", main, BottomLeft(156, 14, 130, 36), kMenuButton,
               [settingsRef = Ref<SettingsUI>(SettingsUI::instance())] {
                   if (SettingsUI* s = settingsRef.Get()) s->LoadAudioSettingsUI();
               });
    AddLabel(Filling(ctx, "Label", main->FindChild("SettingsButton"), 4), "Settings", 16,
             TextAnchor::MiddleCenter);
    // Awake waits until the runtime manager has its menus, UI manager and video button, so it does
    // not start on empty fields.
    ctx.world.SuspendAwake();
    auto* runtime = ctx.world.CreateNode("RuntimeManager")->AddComponent<RuntimeManager>();
    // There is one menu layout, so the mobile and the other slot both get it, and either choice
    // leads to the same node.
    runtime->normalMainMenu = main;
    runtime->noMobileMainMenu = main;
    runtime->mainUIManager = screens;
    // Phones and browsers fix the video mode: the settings' video tab goes there.
    runtime->videoSettingsButton = ctx.world.Find("Settings")->FindDescendant("VideoButton");
    ctx.world.ResumeAwake();
    // Has to follow ResumeAwake: entry 0 of the screen list is not filled in by this function but
    // by the runtime manager.
    screens->ChangeUI(0, false);
    app->mainUIManager = screens;
    app->quitWarningUI = quit;
    screen->quitting = app;

    // The windows over the menu, each switched on by the screen.
    auto toMain = open(MainMenuScreen::Window::None);
    // Sets the fields that the profile and credits windows have in common. Being generic, it fits
    // any type with these four members; the options window names its way back `cm`, so it is
    // filled in by hand.
    auto wire = [&](auto* window) {
        window->xml = texts;
        window->ClickSong = menu->ClickSong;
        window->clickSource = clickSource;
        window->toMain = toMain;
        return window;
    };
    auto* profile = wire(NodeNamed(ctx, "Profile")->AddComponent<ProfileWindow>());
    profile->NameInput = input;
    Ref<ProfileWindow> profileRef(profile);
    // The name field belongs to the tile on the main menu, so an edit can end while the profile
    // window is switched off. The handler calls NameChange on the component directly and does not
    // open the window.
    input->onEndEdit.AddListener([profileRef](const std::string&) {
        if (ProfileWindow* p = profileRef.Get()) p->NameChange();
    });
    auto* options = NodeNamed(ctx, "Options")->AddComponent<OptionsSettings>();
    options->xml = texts;
    options->cm = toMain;
    auto* credits = wire(ctx.world.CreateNode("Credits")->AddComponent<CreditsWindow>());
    credits->toCreateForm = toMain;

    // Open works through these Refs, so it can switch a window only after they are set; the
    // start-up request below comes after them for that reason.
    screen->profile = profile;
    screen->options = options;
    screen->credits = credits;
    profile->SetEnabled(false);
    credits->SetEnabled(false);
    // The settings slot may be absent, and then the plain menu is shown. The names must match
    // exactly; an empty or unknown one opens nothing. OpenSoon is used because the menu is still
    // being built at this point.
    if (const StartSceneSettings* s = ctx.InstanceSlot<StartSceneSettings>()) {
        if (s->menuWindow == "profile") screen->OpenSoon(MainMenuScreen::Window::Profile);
        if (s->menuWindow == "options") screen->OpenSoon(MainMenuScreen::Window::Options);
        if (s->menuWindow == "credits") screen->OpenSoon(MainMenuScreen::Window::Credits);
    }
}

}  // namespace sf::app
