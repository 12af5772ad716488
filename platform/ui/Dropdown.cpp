// Drop-down list (see Dropdown.h).
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiCanvas.h"

namespace sf {

namespace {
// Open lists draw above ordinary canvases.
constexpr int kListSortingOrder = 30000;
}  // namespace

// Replaces the whole list; AddOptions and ClearOptions both end here. With value 4 and three new
// options the value becomes 2, and onValueChanged stays quiet.
void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // A shorter list may leave the value past its end; it moves in silently, as a new list
    // is not a choice.
    value_ = Clamp(value_);
    // Needed even when the index stays the same, because the text at that index may be new.
    RefreshShownValue();
    // Rows copy their text when built, so an open list has to be built again.
    if (IsExpanded()) {
        Hide();
        Show();
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    std::vector<std::string> all = options_;
    all.insert(all.end(), options.begin(), options.end());
    SetOptions(std::move(all));
}

void Dropdown::ClearOptions() {
    SetOptions({});
}

// With no options this gives 0, which also keeps std::clamp from getting an upper bound of -1.
int Dropdown::Clamp(int v) const {
    if (options_.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

// The range is applied before the comparison, so asking for 9 while the last of five options is
// chosen changes nothing and fires nothing.
void Dropdown::Set(int v, bool notify) {
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    // Recolours an open list in place. This relies on the tree Show builds: the panel's first
    // child is the content node, whose children are the rows in option order.
    if (Node* panel = panel_.Get(); panel && !panel->children().empty()) {
        const auto& rows = panel->children().front()->children();
        for (size_t i = 0; i < rows.size(); ++i)
            if (auto* image = rows[i]->GetComponent<Image>())
                image->color = static_cast<int>(i) == value_ ? chosenItemColor : itemColor;
    }
    // Comes last, so listeners find the value, caption and row colours already updated.
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    captionText->richText = false;
    captionText->text = options_.empty() ? std::string() : options_[static_cast<size_t>(value_)];
}

RectTransform* Dropdown::listPanel() const {
    Node* panel = panel_.Get();
    return panel ? panel->GetComponent<RectTransform>() : nullptr;
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

// Builds the list from nothing on each opening: a parentless canvas node, a clipping panel, a
// scrolled content node and a row per option. Since the root is not below this node, Hide has to
// destroy it explicitly.
void Dropdown::Show() {
    auto* own = node()->GetComponent<RectTransform>();
    if (IsExpanded() || !own || !isActiveAndEnabled()) return;
    World& world = context().world;
    UiCanvas* source = node()->GetComponentInParent<UiCanvas>();

    Node* root = world.CreateNode(node()->name + " List");
    auto* canvas = root->AddComponent<UiCanvas>();
    canvas->sortingOrder = kListSortingOrder;
    if (source) {
        // Same scale as the drop-down's canvas, so its canvas rectangle places the list.
        canvas->scaleFactor = source->scaleFactor;
        canvas->referenceResolution = source->referenceResolution;
        canvas->matchWidthOrHeight = source->matchWidthOrHeight;
        // A drop-down that itself sits on a canvas of order 30000 gets its list at 30001.
        canvas->sortingOrder = std::max(kListSortingOrder, source->sortingOrder + 1);
    }
    list_ = root;

    int count = static_cast<int>(options_.size());
    // A limit of 0 or less shows all rows. Ten options of height 30 with a limit of 6 give a panel
    // of 180 over content of 300.
    int rows = maxVisibleItems > 0 ? std::min(count, maxVisibleItems) : count;
    float height = rows * itemHeight, contentHeight = count * itemHeight;
    // With y up, at.y is the control's lower edge. A 180 high list does not fit under an edge at
    // 100, so it opens above if there is room there; when neither side fits, it opens below.
    Rect at = own->WorldRect();
    // Below the control, unless it only fits above.
    bool below = at.y - height >= 0 || at.yMax() + height > canvas->size().y;

    Node* panel = world.CreateNode("List", root);
    panel_ = panel;
    auto* prt = panel->AddComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0, 0};
    // The pivot is the corner that touches the control, so the panel grows away from it.
    prt->pivot = below ? Vec2(0, 1) : Vec2(0, 0);
    prt->anchoredPosition = below ? Vec2(at.x, at.y) : Vec2(at.x, at.yMax());
    prt->sizeDelta = {at.width, height};
    panel->AddComponent<Image>()->color = listColor;
    panel->AddComponent<RectMask>();

    Node* content = world.CreateNode("Content", panel);
    auto* crt = content->AddComponent<RectTransform>();
    // Pinned to the panel's top edge and stretched to its width, so a positive y offset scrolls
    // the content up.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, contentHeight};
    // Scrolled so the chosen row is in view, near the middle.
    float slack = std::max(0.0f, contentHeight - height);
    // With the sizes above, slack is 120: row 5 gives 150 - 75 = 75, while row 9 gives 195 and is
    // held at 120.
    crt->anchoredPosition = {
        0, std::clamp(value_ * itemHeight - (height - itemHeight) / 2, 0.0f, slack)};
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    layout->childControlWidth = layout->childForceExpandWidth = true;

    auto* scroll = panel->AddComponent<ScrollRect>();
    scroll->content = crt;
    scroll->horizontal = false;

    for (int i = 0; i < count; ++i)
        BuildRow(content, i);
}

void Dropdown::BuildRow(Node* content, int index) {
    World& world = context().world;
    Node* row = world.CreateNode("Item " + std::to_string(index), content);
    row->AddComponent<RectTransform>()->sizeDelta = {0, itemHeight};
    auto* image = row->AddComponent<Image>();
    image->color = index == value_ ? chosenItemColor : itemColor;
    auto* button = row->AddComponent<Button>();
    button->targetGraphic = image;
    // The listener holds a Ref instead of a bare pointer, so a click after the drop-down is gone
    // finds null and does nothing.
    Ref<Dropdown> self(this);
    button->onClick.AddListener([self, index] {
        if (Dropdown* d = self.Get()) {
            // The value is set while the list is still there, as Hide destroys the tree this
            // button belongs to. Picking the row already chosen just closes the list.
            d->SetValue(index);
            d->Hide();
        }
    });
    Node* label = world.CreateNode("Label", row);
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    lrt->SetOffsets({8, 0}, {-8, 0});
    auto* text = label->AddComponent<Text>();
    text->text = options_[static_cast<size_t>(index)];
    text->richText = false;
    text->wordWrap = false;
    text->alignment = TextAnchor::MiddleLeft;
    text->fontSize = itemFontSize;
    text->color = itemTextColor;
}

// Harmless when already closed. Clearing the refs makes IsExpanded false at once, which SetOptions
// needs to call Show straight after.
void Dropdown::Hide() {
    if (Node* root = list_.Get()) context().world.Destroy(root);
    list_.Reset();
    panel_.Reset();
}

// A node counts as inside itself; a null root or node gives false.
bool Dropdown::Contains(Node* root, Node* node) const {
    for (Node* n = node; n && root; n = n->parent())
        if (n == root) return true;
    return false;
}

// Watches for what closes an open list from outside: Escape, or a press elsewhere.
void Dropdown::Update() {
    if (!IsExpanded()) return;
    Ui* ui = context().GetService<Ui>();
    if (!ui) return;
    const PointerFrame& p = ui->feed().current();
    if (std::find(p.keys.begin(), p.keys.end(), GuiKey::Escape) != p.keys.end()) {
        Hide();
        return;
    }
    // A press on the control itself is left to its click, which closes the list.
    if (!p.pressed) return;
    // The list hangs from its own root, so the control and the list need separate checks. A press
    // over no node at all closes the list too.
    Node* hit = ui->events().hovered();
    if (Contains(list_.Get(), hit) || Contains(node(), hit)) return;
    Hide();
}

}  // namespace sf
