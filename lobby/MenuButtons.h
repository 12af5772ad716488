// The main menu's panel switching: buttons show and hide panels, some through a routine that
// fades to black, switches the panels and fades back; the sound toggle starts and stops the
// menu's ambient sounds. Not stored: each visit of the menu starts with the scene's setting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "platform/engine/Object.h"

namespace sf {
class AudioClip;
class AudioSource;
class Image;
class Node;
class Text;
}  // namespace sf

struct FadeFields;

class MenuButtons : public sf::Component {
public:
    using Panel = sf::Ref<sf::Node>;

    Panel ButtonFalse, ButtonTrue;
    Panel Play;
    std::vector<Panel> Creates;
    std::vector<Panel> CreateRoom;
    std::vector<Panel> Loobys;
    Panel İnfo, İnfoOnn, İnfoOfff;
    Panel OnlyOneText;
    Panel CaseOnOff;
    std::shared_ptr<sf::AudioClip> ClickSong;
    std::string Mode;
    sf::Ref<sf::Text> ModeTex;
    Panel Sound1, Sound2, Sound3;
    sf::Ref<sf::AudioSource> thisAudioSource;
    sf::Ref<sf::Image> fadeImage;
    bool İsInTransition = false;
    float transition = 0;
    bool İsShowing = false;
    float duration = 1;
    Panel MainObject, CrObject, CrGameObject, LobyObject;

    // Fade to black, the wait before the panels switch, and the fade back.
    static constexpr float kFadeOutSeconds = 0.85f;
    static constexpr float kSwitchWait = 0.95f;
    static constexpr float kFadeInSeconds = 1.0f;
    static constexpr int kCaseScreenScene = 3;

    static MenuButtons* Instance() { return sf::Context::Current()->InstanceSlot<MenuButtons>(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Click();
    void Ads() { Click(); }
    void CreateRoomEnabled();
    void MainMenuEnabled();
    void CreateGameRoomEnabled();
    void LoobyEnabled();
    void CreaterBombMode();
    void CreaterTeamMode();
    void CreaterOnlyOne();
    void CreateRommOnBomb();
    void CreateRommOnTeam();
    void CreateRommOnOne();
    void FalseSounds();
    void TrueSounds();
    void nfoOn();
    void nfoOff();
    void PlayLoff();
    void PlayOn();
    void CaseOnn();
    void CreatesLobi();
    void OffAll();
    void BackLooby();
    void Fade(bool showing, float duration);

private:
    enum class Switch { PlaysOn, CreatesL, BackAllPlay, BackLobys, CaseOn };
    void ClickAndSwitch(Switch which);
    void SetAmbience(bool on);
    sf::Routine PanelRoutine(Switch which);
    void SwitchPanels(Switch which);
    void SetMode(const char* mode);
    FadeFields Fields();
};
