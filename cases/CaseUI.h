// The case shop: the catalogue's cases as cards, the inspect panel with the price and the open
// button, the preview list of a case's skins and the inspect panel of one skin.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "platform/engine/Object.h"

namespace sf {
class Button;
class CornerGradient;
class Image;
class Node;
class Outline;
class ScrollRect;
class Text;
}  // namespace sf
class ObjectPooler;
class UIManager;

enum class CasesSortMode { name = 0, price = 1 };
enum class SkinsSortMode { name = 0, price = 1, rarity = 2, amount = 3 };

class CaseUI : public sf::Component {
public:
    static constexpr const char* kCaseCard = "Case UI_Prefab";
    static constexpr const char* kSkinCard = "Preview Skin UI_Prefab";

    sf::Ref<ObjectPooler> objectPooler;
    sf::Ref<UIManager> mainUIManager;
    CasesSortMode casesSortMode = CasesSortMode::price;
    sf::Ref<sf::Node> c_Layout;
    sf::Ref<sf::ScrollRect> c_ScrollRect;
    sf::Ref<sf::Text> ic_NameText, ic_CostText;
    sf::Ref<sf::CornerGradient> ic_RarityGradient;
    sf::Ref<sf::Outline> ic_RarityOutline;
    sf::Ref<sf::Image> ic_IconImage;
    sf::Ref<sf::Button> ic_OpenButton;
    sf::Ref<sf::Node> ic_InventoryFullPanel;
    SkinsSortMode skinsSortMode = SkinsSortMode::rarity;
    sf::Ref<sf::Text> s_CaseNameText;
    sf::Ref<sf::Node> s_Layout;
    sf::Ref<sf::ScrollRect> s_ScrollRect;
    sf::Ref<sf::Text> is_NameText;
    sf::Ref<sf::CornerGradient> is_RarityGradient;
    sf::Ref<sf::Outline> is_RarityOutline;
    sf::Ref<sf::Image> is_IconImage;
    sf::Ref<sf::Text> is_RarityText, is_WorthText;
    int selectedCaseIndex = 0;

    static CaseUI*& instance() { return sf::Context::Current()->InstanceSlot<CaseUI>(); }

    void Awake() override;
    void OnDestroy() override;

    void LoadCasesUI();
    void LoadPreviewSkinsUI();
    void InspectCaseUI();
    void InspectPreviewSkinUI(int skinIndex);
    // The open button.
    void Spin();

private:
    void Show(int screen);
};
