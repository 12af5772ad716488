// Splash, loading and case-screen builders (see StartScenes.h).
#include "app/StartScenes.h"

#include "app/CaseScreen.h"
#include "app/MenuScene.h"
#include "app/MenuWidgets.h"
#include "content/src/ContentScenes.h"
#include "lobby/ConnectingImage.h"
#include "lobby/QuitOnEscapeOrBack.h"
#include "lobby/SplashFade.h"
#include "lobby/levelLoader.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "settings/xmlReader.h"

namespace sf::app {

namespace {

// Puts together the node trees of the splash and loading screens and hands their widgets to the
// components that drive them, SplashFade and levelLoader. RegisterStartScenes ties a builder to
// each of four scene names, two of them built elsewhere. Both builders here go much the same way:
// texts first, then a canvas with its pictures, with the part that is not to show yet switched
// off, and the driving component's fields filled in near the end.
constexpr Color kStartBackdrop{0.03f, 0.035f, 0.05f, 1};

xmlReader* AddTexts(Context& ctx) {
    Node* n = ctx.world.CreateNode("Texts");
    auto* texts = n->AddComponent<xmlReader>();
    n->AddComponent<FollowStoredLanguage>()->texts = texts;
    // Zero is only the starting value. Update is run once by hand so that the follower has acted
    // before the builder's Localize calls, without waiting for the first frame.
    texts->currentLanguage = 0;
    if (auto* follow = n->GetComponent<FollowStoredLanguage>()) follow->Update();
    return texts;
}

}  // namespace

void RegisterStartScenes() {
    // The flag is shared by all contexts, so a second call, for another context say, does not add
    // the same builders twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    content::AddSceneSetup("Splash", BuildSplashScreen);
    content::AddSceneSetup("Loading", BuildLoadingScreen);
    content::AddSceneSetup("Menu", BuildMenuScreen);
    content::AddSceneSetup("CaseScreen", BuildCaseScreen);
}

void BuildSplashScreen(Context& ctx) {
    xmlReader* texts = AddTexts(ctx);
    Node* canvas = MakeCanvas(ctx, "SplashCanvas", 0);
    AddPicture(Filling(ctx, "Backdrop", canvas), nullptr, kStartBackdrop);
    Node* logo = Element(ctx, "Logo", canvas, Centre(0, -10, 480, 240));
    // Alpha 0: the logo starts invisible, and SplashFade is given the image below.
    Image* logoImage = AddPicture(logo, MenuPicture("logo.png", ctx.log), {1, 1, 1, 0});
    logoImage->preserveAspect = true;

    Node* panel = Element(ctx, "Internet", canvas, Centre(0, 0, 520, 170));
    AddPicture(panel, nullptr, kMenuPanel);
    Text* message = AddLabel(Element(ctx, "Error1", panel, TopLeft(20, 22, 480, 60)), "", 22,
                             TextAnchor::MiddleCenter);
    // Made before the retry button, whose click needs a reference to it.
    auto* splash = ctx.world.CreateNode("SplashFade")->AddComponent<SplashFade>();
    Node* retry = MakeButton(ctx, "Retry", panel, TopLeft(185, 100, 150, 46), kMenuAccent,
                             [ref = Ref<SplashFade>(splash)] {
                                 if (SplashFade* s = ref.Get()) s->Rstart();
                             });
    Localize(AddLabel(Filling(ctx, "Label", retry), "", 20, TextAnchor::MiddleCenter,
                      {0.1f, 0.08f, 0.02f, 1}),
             texts, "button99");
    panel->SetActive(false);

    splash->splashImage = logoImage;
    splash->İnternet = panel;
    splash->Error1 = message;
    // With no settings in the context, SplashFade keeps its own defaults.
    if (const StartSceneSettings* s = ctx.InstanceSlot<StartSceneSettings>()) {
        splash->needsNetwork = s->remoteRelay;
        splash->deviceMem = s->deviceMem;
    }
    ctx.world.CreateNode("Quit")->AddComponent<QuitOnEscapeOrBack>();
}

void BuildLoadingScreen(Context& ctx) {
    xmlReader* texts = AddTexts(ctx);
    Node* canvas = MakeCanvas(ctx, "LoadingCanvas", 0);
    AddPicture(Filling(ctx, "Backdrop", canvas), nullptr, kStartBackdrop);
    Node* screen = Filling(ctx, "LoadingScreen", canvas);
    AddPicture(Element(ctx, "Logo", screen, Centre(0, -90, 300, 150)),
               MenuPicture("logo.png", ctx.log))
        ->preserveAspect = true;
    Localize(AddLabel(Element(ctx, "Text", screen, Centre(0, 40, 600, 40)), "", 26,
                      TextAnchor::MiddleCenter),
             texts, "button93");

    Node* bar = Element(ctx, "ProgressBar", screen, Centre(0, 90, 560, 16));
    AddPicture(bar, nullptr, {0.12f, 0.14f, 0.18f, 1});
    auto* slider = bar->AddComponent<Slider>();
    // The bar only reports progress, so a drag must not move it.
    slider->interactable = false;
    Node* fill = Filling(ctx, "Fill", bar, 2);
    AddPicture(fill, nullptr, kMenuAccent);
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->SetValueWithoutNotify(0);

    Node* spinner = Element(ctx, "Spinner", screen, Centre(0, 150, 44, 44));
    AddPicture(spinner, MenuPicture("spinner.png", ctx.log), kMenuDim);
    spinner->AddComponent<ConnectingImage>()->speed = 240;

    // Only this node is hidden; the canvas and its backdrop stay. The loader sits on a node of its
    // own outside it, so it is active while the screen is hidden.
    screen->SetActive(false);
    auto* loader = ctx.world.CreateNode("levelLoader")->AddComponent<levelLoader>();
    loader->LoadingScreen = screen;
    loader->slider = slider;
    ctx.world.CreateNode("Quit")->AddComponent<QuitOnEscapeOrBack>();
}

}  // namespace sf::app
