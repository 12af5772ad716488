// Retained UI service (see Ui.h).
#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiCanvas.h"

namespace sf {

namespace {
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
Affine2 ScreenMap(const UiCanvas& c, float screenHeight) {
    float s = c.scale();
    return {s, 0, 0, -s, 0, screenHeight};
}
}  // namespace

Ui::Ui(Context& context, Canvas2D& canvas, PointerFeed& feed)
    : context_(context), canvas_(canvas), feed_(feed) {}
Ui::~Ui() = default;

Fonts& Ui::fonts() {
    if (Gui* gui = context_.GetService<Gui>()) return gui->fonts();
    if (!ownFonts_) ownFonts_ = std::make_unique<Fonts>();
    return *ownFonts_;
}

void Ui::Register(UiCanvas* c) {
    canvases_.push_back(Ref<UiCanvas>(c));
}
void Ui::Unregister(UiCanvas* c) {
    std::erase_if(canvases_, [c](const Ref<UiCanvas>& r) { return !r || r.Get() == c; });
}

Vec2 Ui::CanvasToScreen(const UiCanvas& c, Vec2 p) {
    Ui* ui = c.context().GetService<Ui>();
    return ScreenMap(c, ui ? ui->canvas().size().y : 562).Apply(p);
}
Vec2 Ui::ScreenToCanvas(const UiCanvas& c, Vec2 p) {
    Ui* ui = c.context().GetService<Ui>();
    return ScreenMap(c, ui ? ui->canvas().size().y : 562).Inverse().Apply(p);
}

void Ui::LayoutAll() {
    for (const Ref<UiCanvas>& c : canvases_)
        if (UiCanvas* canvas = c.Get()) LayoutGroup::LayoutTree(canvas->node());
}

void Ui::Visit(Node* node, Rect parentRect, const Affine2& parentMatrix, const Affine2& screen,
               float alpha, bool blocks, Rect clip) {
    if (!node->alive() || !node->activeSelf()) return;
    auto* rt = node->GetComponent<RectTransform>();
    Rect rect = rt ? rt->LocalRect(parentRect) : parentRect;
    Affine2 matrix = rt ? rt->LocalToCanvas(parentRect, parentMatrix) : parentMatrix;
    if (auto* group = node->GetComponent<CanvasGroup>()) {
        alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
        blocks =
            group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
    }
    if (node->GetComponent<RectMask>()) {
        Affine2 m = screen * matrix;
        Vec2 a = m.Apply({rect.xMin(), rect.yMin()}), b = m.Apply({rect.xMax(), rect.yMax()});
        clip = Intersect(clip, Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y),
                                            std::max(a.x, b.x), std::max(a.y, b.y)));
    }
    for (Component* c : node->components())
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->alive() && g->enabled())
            items_.push_back({g, screen * matrix, rect, alpha, blocks, clip});
    for (Node* child : node->children())
        Visit(child, rect, matrix, screen, alpha, blocks, clip);
}

void Ui::Collect() {
    items_.clear();
    std::erase_if(canvases_, [](const Ref<UiCanvas>& r) { return !r; });
    std::vector<UiCanvas*> order;
    for (const Ref<UiCanvas>& c : canvases_)
        if (c->isActiveAndEnabled()) order.push_back(c.Get());
    std::stable_sort(order.begin(), order.end(),
                     [](UiCanvas* a, UiCanvas* b) { return a->sortingOrder < b->sortingOrder; });
    Vec2 screen = canvas_.size();
    for (UiCanvas* c : order) {
        Vec2 size = c->size();
        Visit(c->node(), Rect(0, 0, size.x, size.y), Affine2{}, ScreenMap(*c, screen.y), 1, true,
              Rect(0, 0, screen.x, screen.y));
    }
}

void Ui::Draw() {
    Collect();
    for (const Item& item : items_) {
        if (item.alpha <= 0) continue;
        mesh_.Clear();
        mesh_.texture.reset();
        item.graphic->Populate(mesh_, item.rect);
        for (Component* c : item.graphic->node()->components())
            if (auto* e = dynamic_cast<MeshEffect*>(c); e && e->alive() && e->enabled())
                e->ModifyMesh(mesh_, item.rect);
        if (mesh_.indices.empty()) continue;
        scratch_.clear();
        for (const UiVertex& v : mesh_.vertices) {
            Color c = v.color;
            c.a *= item.alpha;
            scratch_.push_back({item.toScreen.Apply(v.position), v.uv, Color32::From(c)});
        }
        canvas_.DrawTriangles(scratch_.data(), scratch_.size(), mesh_.indices.data(),
                              mesh_.indices.size(), mesh_.texture, item.clip);
    }
}

Node* Ui::Raycast(Vec2 p) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        const Item& item = *it;
        if (!item.graphic->alive() || !item.graphic->raycastTarget || !item.blocks) continue;
        if (!item.clip.Contains(p)) continue;
        Vec2 local = item.toScreen.Inverse().Apply(p);
        const Rect& r = item.rect;
        if (local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax())
            return item.graphic->node();
    }
    return nullptr;
}

void Ui::PollInput() {
    feed_.Sync(context_.time.frameCount());
    const PointerFrame& p = feed_.current();
    LayoutAll();
    Collect();
    Gui* gui = context_.GetService<Gui>();
    bool overGui = gui && p.hasPointer && gui->IsPointerOverGui(p.position);
    events_.Process(overGui || !p.hasPointer ? nullptr : Raycast(p.position), p);
}

void Ui::BeginGui() {
    fonts().Update();
    LayoutAll();
    Draw();
}

}  // namespace sf
