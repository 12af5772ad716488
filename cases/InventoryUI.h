// The inventory: every owned skin as a card, and the inspect panel where copies are sold and
// the skin is worn or taken off. The panel's buttons follow the selected skin every GUI pass.
#pragma once

#include "cases/CaseUI.h"
#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "platform/engine/Object.h"

namespace sf {
class Button;
class Image;
class Node;
class ScrollRect;
class Text;
}  // namespace sf
class ObjectPooler;
class UIManager;
struct Skin;

class InventoryUI : public sf::Component {
public:
    static constexpr const char* kCard = "Inventory Skin UI_Prefab";

    sf::Ref<ObjectPooler> objectPooler;
    sf::Ref<UIManager> mainUIManager;
    SkinsSortMode skinsSortMode = SkinsSortMode::rarity;
    sf::Ref<sf::Text> s_InventorySizeText;
    sf::Ref<sf::Node> s_Layout;
    sf::Ref<sf::ScrollRect> s_ScrollRect;
    sf::Ref<sf::Text> is_NameText, is_SkinRarityText, is_SkinWorthText, is_SkinAmountText;
    sf::Ref<sf::Image> is_RarityImage, is_IconImage;
    sf::Ref<sf::Button> is_WearButton, is_DefaultButton;
    sf::Ref<sf::Text> is_WearText;
    sf::Ref<sf::Button> is_DecreaseSellAmountButton, is_IncreaseSellAmountButton;
    sf::Ref<sf::Text> is_SellAmountText;
    sf::Ref<sf::Button> is_SellButton;
    int selectedCaseIndex = 0, selectedSkinIndex = 0;
    int currentSellAmount = 0;

    static InventoryUI*& instance() { return sf::Context::Current()->InstanceSlot<InventoryUI>(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnGUI() override;

    void LoadInventoryUI();
    void InspectPreviewSkin(int caseIndex, int skinIndex);
    void DecreaseSellAmount();
    void IncreaseSellAmount();
    void SellSkins();
    void WearSkin();
    void DefaultSkin();
    // The panel's controls for the selected skin (the GUI pass runs it).
    void RefreshInspectPanel();

private:
    sf::Routine LoadSoon();
    const Skin* Selected() const;
    int* SelectedCount() const;
};
