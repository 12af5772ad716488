// The options window (see OptionsSettings.h).
#include "settings/OptionsSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/gui/GuiApi.h"
#include "settings/StoredSettings.h"
#include "settings/WindowControls.h"
#include "settings/xmlReader.h"

void OptionsSettings::AttachRoom(RoomController* room) {
    rc = room;
}

sf::Screen* OptionsSettings::screen() const {
    return context().GetService<sf::Screen>();
}

// Looks in the window's own reader first and accepts its answer even when that is empty for an
// unknown key. Otherwise the controller's table is asked, provided it implements TextTable. With
// neither, the key itself is shown.
std::string OptionsSettings::Text(const std::string& key) const {
    if (xmlReader* texts = xml.Get()) return texts->Text(key);
    if (RoomController* room = rc.Get())
        if (auto* table = dynamic_cast<TextTable*>(room->xml.Get())) return table->Text(key);
    return key;
}

void OptionsSettings::Start() {
    SetEnabled(false);
    sf::Screen* s = screen();
    availableQualities = s ? s->qualityNames() : std::vector<std::string>{};
    const int levels = static_cast<int>(availableQualities.size());
    sf::KeyValueStore& prefs = context().prefs;
    // The default is the middle level: 3 of 6 levels, counted from 0. Without a screen there are 0
    // levels and the selection ends at 0.
    selectedQuality = prefs.GetInt(qualityPrefsName, levels / 2);
    // A level this device does not have (another build, a hand-edited store) takes the default.
    if (selectedQuality < 0 || selectedQuality >= levels) selectedQuality = levels / 2;
    if (s) s->SetQualityLevel(selectedQuality);
    // The variable shares its name with the namespace. Lookup before `::` ignores variables, so
    // `stored::` still finds the namespace.
    float stored = prefs.GetFloat(mouseSensitivityPrefsName, stored::kDefaultSensitivity);
    // Must precede SetSensitivity: std::clamp lets NaN through, because comparisons with NaN are
    // false.
    if (!std::isfinite(stored)) stored = stored::kDefaultSensitivity;
    SetSensitivity(stored);
}

// Clamps and publishes the value to GameSettings, but does not store it; Save does that. For
// example, 9 becomes 7 and 0 becomes 0.1.
void OptionsSettings::SetSensitivity(float value) {
    mouseSensitivity = std::clamp(value, stored::kMinSensitivity, stored::kMaxSensitivity);
    GameSettings::Get().mouseSensitivity = mouseSensitivity;
}

void OptionsSettings::StepQuality(int by) {
    if (by == 0) return;
    const int levels = static_cast<int>(availableQualities.size());
    int next = selectedQuality + by;
    // A step past either end is ignored. With no levels every step is refused, so the selection
    // stays put.
    if (next < 0 || next >= levels) return;
    selectedQuality = next;
    if (sf::Screen* s = screen()) s->SetQualityLevel(selectedQuality);
}

std::string OptionsSettings::ResolutionText() const {
    sf::Resolution r;
    if (!screenReolsutions.empty()) {
        // The index is public and may not fit the list, hence the clamp. The emptiness test has to
        // come first, since std::clamp with an upper bound of -1 below 0 is undefined.
        int i = std::clamp(selectedResolution, 0, static_cast<int>(screenReolsutions.size()) - 1);
        r = screenReolsutions[static_cast<size_t>(i)];
    } else if (sf::Screen* s = screen()) {
        r = {s->width(), s->height()};
    }
    return std::to_string(r.width) + " x " + std::to_string(r.height);
}

std::string OptionsSettings::SensitivityText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(mouseSensitivity));
    return text;
}

void OptionsSettings::SetFullscreen() {
    sf::Screen* s = screen();
    if (!s) return;
    if (!screenReolsutions.empty()) {
        int i = std::clamp(selectedResolution, 0, static_cast<int>(screenReolsutions.size()) - 1);
        const sf::Resolution& r = screenReolsutions[static_cast<size_t>(i)];
        s->SetResolution(r.width, r.height, false);
    }
    s->SetFullScreen(!s->fullScreen());
}

// The one place where this window writes to the store. Closing by the title button leaves a
// changed quality and sensitivity in effect but unstored, so the next Start reads the earlier
// values. The resolution is not stored at all.
void OptionsSettings::Save() {
    context().prefs.SetInt(qualityPrefsName, selectedQuality);
    context().prefs.SetFloat(mouseSensitivityPrefsName, mouseSensitivity);
    Close();
}

// Informs whichever owners are set, the controller, the menu callback or both. It does not disable
// the component itself.
void OptionsSettings::Close() {
    if (RoomController* room = rc.Get()) room->showOptions = false;
    if (cm) cm();
}

void OptionsSettings::OnGUI() {
    sf::Screen* s = screen();
    if (!s) return;
    GameSettings& gs = GameSettings::Get();
    sf::GUI::SetDepth(150);
    sf::GUI::SetSkin(gs.guiSkin);
    const int w = s->width(), h = s->height();
    // Integer halves keep the origin on whole pixels: on a 1280 x 720 screen it is 640 - 175 = 465
    // and 360 - 135 = 225.
    sf::Rect rect(static_cast<float>(w / 2 - kWindowWidth / 2),
                  static_cast<float>(h / 2 - kWindowHeight / 2), kWindowWidth, kWindowHeight);
    sf::GUI::Window(
        0, rect, [this](int id) { DrawWindow(id); }, "");
}

void OptionsSettings::DrawWindow(int) {
    // The close button is 28 wide, and 322 + 28 = 350 puts its right edge on the window's.
    if (settings::TitleAndClose(Text("button2"), 322)) {
        Close();
        return;
    }
    sf::GUI::Label(sf::Rect(15, 40, 300, 30), Text("button83"));
    const int count = static_cast<int>(screenReolsutions.size());
    // Stepping does not change the screen; SetFullscreen applies the entry.
    selectedResolution +=
        settings::Stepper(sf::Rect(15, 70, 25, 25), sf::Rect(45, 70, 175, 25),
                          sf::Rect(225, 70, 25, 25), selectedResolution, count, ResolutionText());

    sf::GUI::Label(sf::Rect(15, 100, 300, 30), Text("button84"));
    const int levels = static_cast<int>(availableQualities.size());
    // The engine names its levels in English only: the level shows as its place among them,
    // which reads the same in every language.
    std::string level =
        levels > 0 ? std::to_string(selectedQuality + 1) + " / " + std::to_string(levels) : "";
    // Runs on every pass; a step of 0 returns at once, so the level is set only on a press. The
    // label counts from 1: index 3 of 6 levels reads "4 / 6".
    StepQuality(settings::Stepper(sf::Rect(15, 130, 25, 25), sf::Rect(45, 130, 175, 25),
                                  sf::Rect(225, 130, 25, 25), selectedQuality, levels, level));

    sf::GUI::Label(sf::Rect(15, 160, 300, 30), Text("button85"));
    float moved = sf::GUI::HorizontalSlider(sf::Rect(15, 195, 175, 25), mouseSensitivity,
                                            stored::kMinSensitivity, stored::kMaxSensitivity);
    if (moved != mouseSensitivity) SetSensitivity(moved);
    sf::GUI::Label(sf::Rect(210, 187, 300, 25), SensitivityText());

    if (sf::GUI::Button(sf::Rect(210, 230, 125, 25), Text("button19"))) Save();
}

std::vector<sf::Resolution> ResolutionEntries(const std::vector<sf::Resolution>& supported) {
    std::vector<sf::Resolution> entries;
    for (const sf::Resolution& r : supported) {
        // Only width and height count: 1280 x 720 at 60 Hz followed by the same size at 144 Hz
        // leaves one entry, the 60 Hz one.
        bool seen = std::any_of(entries.begin(), entries.end(), [&](const sf::Resolution& e) {
            return e.width == r.width && e.height == r.height;
        });
        if (!seen) entries.push_back(r);
    }
    return entries;
}
