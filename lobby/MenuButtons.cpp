// Panel switching of the main menu (see MenuButtons.h).
#include "lobby/MenuButtons.h"

#include <algorithm>

#include "lobby/FadeSteps.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Switches the main menu's panels in two ways. Simple buttons play the click and change visibility
// at once, while the others start a routine that fades to black, waits, swaps the panels and fades
// back. Fade sets up the level and Update moves it each frame, both through a FadeFields view of
// the component's own fields. Panels are reached through handles, and one that is gone is skipped.
void Show(const MenuButtons::Panel& panel, bool on) {
    if (sf::Node* node = panel.Get()) node->SetActive(on);
}

// The smaller of the two counts bounds the loop, so a short list is fine and entries past `used`
// keep their state.
void ShowAll(const std::vector<MenuButtons::Panel>& panels, size_t used, bool on) {
    for (size_t i = 0; i < std::min(used, panels.size()); ++i)
        Show(panels[i], on);
}

sf::AudioSource* SourceOf(const MenuButtons::Panel& panel) {
    sf::Node* node = panel.Get();
    return node ? node->GetComponent<sf::AudioSource>() : nullptr;
}

// How many of each panel list the routines switch.
constexpr size_t kCreates = 8, kCreateRoom = 15, kLoobys = 4;

}  // namespace

void MenuButtons::Awake() {
    // Instance() reads this slot; OnDestroy gives it back.
    context().InstanceSlot<MenuButtons>() = this;
}

void MenuButtons::OnDestroy() {
    context().ReleaseInstance<MenuButtons>(this);
}

void MenuButtons::Start() {
    // A source assigned beforehand is kept; otherwise the one on this node serves, if there is
    // one.
    if (!thisAudioSource) thisAudioSource = node()->GetComponent<sf::AudioSource>();
    sf::World& world = context().world;
    Sound1 = world.FindWithTag("Dust2");
    Sound2 = world.FindWithTag("car");
    Sound3 = world.FindWithTag("c4bip");
}

FadeFields MenuButtons::Fields() {
    // The result holds references to these members, in the order FadeFields declares them, so its
    // steps change the component directly. It must not outlive the component.
    return {İsInTransition, transition, İsShowing, duration};
}

void MenuButtons::Update() {
    if (!İsInTransition) return;
    FadeFields fade = Fields();
    fade.Step(time().deltaTime());
    // The colour is written even on the frame that ends the fade. The level may have passed 1 or 0
    // by then, and colour() clamps it, so the picture lands on full black or fully clear.
    if (sf::Image* image = fadeImage.Get()) image->color = fade.colour();
}

void MenuButtons::Fade(bool showing, float length) {
    FadeFields fade = Fields();
    // Begin sets the starting level, and the picture gets it right away instead of at the next
    // Update. Fade(true, 0.85) starts at 0 and Fade(false, 1) at 1; with length 0 the level goes
    // straight to its end and Update has nothing to do.
    fade.Begin(showing, length);
    if (sf::Image* image = fadeImage.Get()) image->color = fade.colour();
}

void MenuButtons::Click() {
    sf::AudioSource* source = thisAudioSource.Get();
    if (source && ClickSong) source->PlayOneShot(ClickSong);
}

void MenuButtons::CreateRoomEnabled() {
    Click();
    Show(MainObject, false);
    Show(CrObject, true);
}

void MenuButtons::MainMenuEnabled() {
    Click();
    Show(MainObject, true);
    Show(CrObject, false);
    Show(LobyObject, false);
}

// The way back from SetMode: it hides the panel SetMode opened and shows the mode choice again.
void MenuButtons::CreateGameRoomEnabled() {
    Click();
    Show(CrObject, true);
    Show(CrGameObject, false);
}

void MenuButtons::LoobyEnabled() {
    Click();
    Show(MainObject, false);
    Show(LobyObject, true);
}

void MenuButtons::CreaterBombMode() {
    Click();
    CreateRommOnBomb();
}
void MenuButtons::CreaterTeamMode() {
    Click();
    CreateRommOnTeam();
}
void MenuButtons::CreaterOnlyOne() {
    Click();
    CreateRommOnOne();
}

// Keeps the mode's name in Mode and shows the same text on the label, then moves on from CrObject
// to CrGameObject.
void MenuButtons::SetMode(const char* mode) {
    Mode = mode;
    if (sf::Text* text = ModeTex.Get()) text->text = Mode;
    Click();
    Show(CrObject, false);
    Show(CrGameObject, true);
}

void MenuButtons::CreateRommOnBomb() {
    SetMode("BOMB MODE");
}
void MenuButtons::CreateRommOnTeam() {
    SetMode("TEAM MODE");
}
void MenuButtons::CreateRommOnOne() {
    SetMode("ONLY ONE");
}

// Exactly one of the two buttons is switched on, matching the new state. Sounds whose node or
// source is missing are passed over.
void MenuButtons::SetAmbience(bool on) {
    Click();
    Show(ButtonTrue, on);
    Show(ButtonFalse, !on);
    for (const Panel* looping : {&Sound1, &Sound2})
        if (sf::AudioSource* s = SourceOf(*looping)) on ? s->Play() : s->Stop();
    // The bomb beep only goes quiet: it plays on its own schedule.
    if (sf::AudioSource* s = SourceOf(Sound3)) s->volume = on ? 0.5f : 0.0f;
}

void MenuButtons::FalseSounds() {
    SetAmbience(false);
}

void MenuButtons::TrueSounds() {
    SetAmbience(true);
}

// İnfoOnn and İnfoOfff trade places, so the button on view is the one that undoes the last press;
// nfoOff mirrors this.
void MenuButtons::nfoOn() {
    Click();
    Show(İnfo, true);
    Show(İnfoOfff, true);
    Show(İnfoOnn, false);
}

void MenuButtons::nfoOff() {
    Click();
    Show(İnfo, false);
    Show(İnfoOfff, false);
    Show(İnfoOnn, true);
}

void MenuButtons::PlayLoff() {
    Show(Play, false);
}

// Unnamed routines: two presses within the wait both run, and the later one's panels stay.
void MenuButtons::PlayOn() {
    ClickAndSwitch(Switch::PlaysOn);
}
void MenuButtons::CaseOnn() {
    ClickAndSwitch(Switch::CaseOn);
}
void MenuButtons::CreatesLobi() {
    ClickAndSwitch(Switch::CreatesL);
}
void MenuButtons::OffAll() {
    ClickAndSwitch(Switch::BackAllPlay);
}
void MenuButtons::BackLooby() {
    ClickAndSwitch(Switch::BackLobys);
}

// The click sounds at the press, while the panels change only after the wait in the routine.
void MenuButtons::ClickAndSwitch(Switch which) {
    Click();
    StartRoutine(PanelRoutine(which));
}

sf::Routine MenuButtons::PanelRoutine(Switch which) {
    Fade(true, kFadeOutSeconds);
    // The wait outlasts the fade by 0.95 - 0.85 = 0.1 seconds, so the screen is normally black
    // before anything changes behind it.
    co_await sf::WaitForSeconds(kSwitchWait);
    // This choice leaves the menu for another scene, so there is no fade back and no panel to
    // switch.
    if (which == Switch::CaseOn) {
        context().scenes.Load(kCaseScreenScene);
        co_return;
    }
    // The level returns to full black here, and the panels change with no wait in between, so the
    // swap happens under the black picture.
    Fade(false, kFadeInSeconds);
    SwitchPanels(which);
}

// Each case sets only the panels that differ on its path; the rest keep their state. BackAllPlay
// therefore hides all three lists, as it can be reached from any depth.
void MenuButtons::SwitchPanels(Switch which) {
    switch (which) {
        case Switch::PlaysOn:
            ShowAll(Creates, kCreates, true);
            Show(Play, false);
            Show(CaseOnOff, false);
            break;
        case Switch::CreatesL:
            ShowAll(Creates, kCreates, false);
            ShowAll(Loobys, kLoobys, true);
            break;
        case Switch::BackAllPlay:
            ShowAll(Creates, kCreates, false);
            ShowAll(Loobys, kLoobys, false);
            ShowAll(CreateRoom, kCreateRoom, false);
            Show(Play, true);
            Show(OnlyOneText, false);
            Show(CaseOnOff, true);
            break;
        case Switch::BackLobys:
            ShowAll(Creates, kCreates, true);
            ShowAll(Loobys, kLoobys, false);
            ShowAll(CreateRoom, kCreateRoom, false);
            break;
        // PanelRoutine returns before getting here with this value; the case keeps the switch
        // complete.
        case Switch::CaseOn:
            break;
    }
}
