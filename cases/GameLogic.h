// Opening a case: the price is charged (and saved at once), the prize is drawn by rarity
// weight, a reel of 30 cards scrolls to it along an authored easing curve, and the result
// panel keeps the skin or sells it. Each opening gives the advert schedule its turn.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "platform/engine/EasingCurve.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sf {
class Button;
class Image;
class Node;
class Text;
}  // namespace sf
class ObjectPooler;
class UIManager;
struct CaseObject;

class GameLogic : public sf::Component {
public:
    static constexpr int kCards = 30;
    static constexpr int kWinningCard = 24;
    static constexpr float kCardSpacing = 4.5f;
    static constexpr const char* kCardTemplate = "Skin Game_Prefab";

    sf::Ref<ObjectPooler> objectPooler;
    sf::Ref<UIManager> mainUIManager;
    // The reel: the cards are its children; moving it scrolls them all.
    sf::Ref<sf::Node> skinsLayout;
    // Seconds that map onto the whole curve.
    float transitionDuration = 6;
    sf::EasingCurve animationCurve = sf::EasingCurve::EaseOut(3);
    // Pause after the reel stops, before the result.
    float timeToWaitAtEnd = 0.6f;
    sf::Ref<sf::Text> es_NameText, es_RarityText, es_WorthText;
    sf::Ref<sf::Image> es_RarityImage, es_IconImage;
    sf::Ref<sf::Button> es_SaveButton;
    int currentCaseIndex = 0;
    int endingSkinIndex = 0;
    sf::Ref<sf::Node> es_GameObject;
    sf::Vec3 skinsHolderEndPosition;

    static GameLogic*& instance() { return sf::Context::Current()->InstanceSlot<GameLogic>(); }

    void Awake() override;
    void OnDestroy() override;

    // Charges and starts the reel; false (nothing charged) for a case that does not exist, has
    // no skins, or costs more than the balance.
    bool Spin();
    // One weighted draw over the current case's skins.
    int GetSkin();
    void EndGame();
    // The result panel's buttons; each acts once per opening.
    void SellSkin();
    void SaveSkin();

    // The reel's position (x, y of the layout).
    sf::Vec3 ReelPosition() const;
    // A prize waits on the result panel.
    bool prizePending() const { return prizePending_ && owedPrize_; }
    // A paid-for prize that was neither kept nor sold: it is kept when the inventory has room,
    // else sold, and saved. Runs when the next opening starts and when the screen goes away,
    // so leaving mid-reel or past the result loses nothing.
    void SettleOwedPrize();

private:
    sf::Routine AnimatePosition();
    void SetReelPosition(sf::Vec3 p);
    const CaseObject* CurrentCase() const;
    void BackToInspect();
    bool prizePending_ = false;
    bool owedPrize_ = false;
    // The case the owed prize came from (the shop sets the next case before spinning).
    int owedCase_ = 0;
    // Settling stays on the screen it is on (and leaves a screen that is going away alone).
    bool settling_ = false;
};
