// Retained UI service (see Ui.h).
#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/SmallSort.h"
#include "platform/gui/Gui.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiCanvas.h"

namespace sf {

namespace {
// Lays out, hit-tests and draws the canvases from flattened trees that RefreshPlans keeps in step
// with the world's structure. Collect turns those trees into items_, a list in painting order that
// Draw walks forwards and Raycast backwards, so what is painted last is hit first. PollInput lays
// out, collects and then raycasts; BeginGui lays out again and draws. Raycast reads whatever the
// last Collect left, so it needs one to have run.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // The outer max keeps the size from going negative when the two don't overlap: x ranges 0 to
    // 10 and 20 to 30 give x0 = 20 and x1 = 10, which becomes an empty 20 to 20.
    return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
Affine2 ScreenMap(const UiCanvas& c, float screenHeight) {
    float s = c.scale();
    // Scales and flips y, with the canvas origin at the bottom left of the screen. At scale 2 on a
    // screen 600 high, canvas point (10, 50) lands at (20, 500).
    return {s, 0, 0, -s, 0, screenHeight};
}
}  // namespace

Ui::Ui(Context& context, Canvas2D& canvas, PointerFeed& feed)
    : context_(context), canvas_(canvas), feed_(feed) {}
Ui::~Ui() = default;

Fonts& Ui::fonts() {
    // Looked up on each call, so a Gui added later takes over from fonts made here.
    if (Gui* gui = context_.GetService<Gui>()) return gui->fonts();
    if (!ownFonts_) ownFonts_ = std::make_unique<Fonts>();
    return *ownFonts_;
}

void Ui::Register(UiCanvas* c) {
    canvases_.push_back(Ref<UiCanvas>(c));
    plansValid_ = false;
}
void Ui::Unregister(UiCanvas* c) {
    // Sweeps out expired references as well. Plans are matched to canvases by index, so a change
    // to the list makes them stale.
    std::erase_if(canvases_, [c](const Ref<UiCanvas>& r) { return !r || r.Get() == c; });
    plansValid_ = false;
}

void Ui::RefreshPlans() {
    uint64_t epoch = context_.world.structureEpoch();
    if (plansValid_ && epoch == plansEpoch_) return;
    size_t before = canvases_.size();
    // Dead canvases must go before the plans are resized and built, or plans_[i] would not belong
    // to canvases_[i].
    std::erase_if(canvases_, [](const Ref<UiCanvas>& r) { return !r; });
    if (canvases_.size() != before) plansValid_ = false;
    plans_.resize(canvases_.size());
    for (size_t i = 0; i < canvases_.size(); ++i)
        plans_[i].Build(canvases_[i]->node());
    plansEpoch_ = epoch;
    plansValid_ = true;
}

Vec2 Ui::CanvasToScreen(const UiCanvas& c, Vec2 p) {
    Ui* ui = c.context().GetService<Ui>();
    // The fallback height of 562 is the one UiCanvas assumes for its scale when there is no Ui.
    return ScreenMap(c, ui ? ui->canvas().size().y : 562).Apply(p);
}
Vec2 Ui::ScreenToCanvas(const UiCanvas& c, Vec2 p) {
    Ui* ui = c.context().GetService<Ui>();
    return ScreenMap(c, ui ? ui->canvas().size().y : 562).Inverse().Apply(p);
}

void Ui::LayoutAll() {
    RefreshPlans();
    // As LayoutGroup::LayoutTree, parents first, from the flattened trees.
    for (size_t i = 0; i < canvases_.size(); ++i) {
        if (!canvases_[i]) continue;
        for (const UiTreePlan::Element& e : plans_[i].elements) {
            if (!e.rect) continue;
            // The fitter goes before the layout group of the same element, so Arrange is handed a
            // rectangle that already has its fitted size.
            if (ContentSizeFitter* fit = e.fitter; fit && fit->enabled()) {
                Vec2 want = LayoutGroup::PreferredSize(*e.node);
                if (fit->horizontalFit == ContentSizeFitter::Fit::PreferredSize)
                    e.rect->SetSizeWithCurrentAnchors(true, want.x);
                if (fit->verticalFit == ContentSizeFitter::Fit::PreferredSize)
                    e.rect->SetSizeWithCurrentAnchors(false, want.y);
            }
            if (LayoutGroup* group = e.layout; group && group->enabled()) group->Arrange(*e.rect);
        }
    }
}

void Ui::CollectCanvas(UiCanvas& canvas, const UiTreePlan& plan, Vec2 screenSize) {
    const Affine2 screen = ScreenMap(canvas, screenSize.y);
    Vec2 size = canvas.size();
    // Stands in as the parent of the canvas's own node: the full canvas rectangle, opaque,
    // catching the pointer and clipped to the screen.
    const Placed top{Rect(0, 0, size.x, size.y), Affine2{}, 1, true,
                     Rect(0, 0, screenSize.x, screenSize.y)};
    // Sized before the loop so that the references up and p stay valid. Parents come first in the
    // plan, so placed_[e.parent] is already filled when a child reads it.
    placed_.resize(plan.elements.size());
    for (size_t i = 0; i < plan.elements.size(); ++i) {
        const UiTreePlan::Element& e = plan.elements[i];
        const Placed& up = e.parent < 0 ? top : placed_[static_cast<size_t>(e.parent)];
        Placed& p = placed_[i];
        p.rect = e.rect ? e.rect->LocalRect(up.rect) : up.rect;
        p.matrix = e.rect ? e.rect->LocalToCanvas(up.rect, up.matrix) : up.matrix;
        p.alpha = up.alpha;
        p.blocks = up.blocks;
        p.clip = up.clip;
        if (CanvasGroup* group = e.group) {
            // Nested groups multiply: 0.5 inside 0.5 gives 0.25, while a group that ignores its
            // parents stays at 0.5.
            p.alpha = group->ignoreParentGroups ? group->alpha : p.alpha * group->alpha;
            p.blocks = group->ignoreParentGroups ? group->blocksRaycasts
                                                 : p.blocks && group->blocksRaycasts;
        }
        // The clip is kept in screen space, where Raycast and DrawTriangles use it. The flip to y
        // down swaps the corners' order, hence the min and max. Intersecting with the inherited
        // clip means a nested mask can't widen it, and doing this before the graphics are added
        // clips the element's own graphics too.
        if (e.mask) {
            Affine2 m = screen * p.matrix;
            Vec2 a = m.Apply({p.rect.xMin(), p.rect.yMin()});
            Vec2 b = m.Apply({p.rect.xMax(), p.rect.yMax()});
            p.clip = Intersect(p.clip, Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y),
                                                    std::max(a.x, b.x), std::max(a.y, b.y)));
        }
        for (uint32_t g = e.firstGraphic; g < e.firstGraphic + e.graphicCount; ++g) {
            const UiTreePlan::Drawn& d = plan.graphics[g];
            // The plan filtered on this when it was built; this looks at the graphic's state now.
            if (!d.graphic->alive() || !d.graphic->enabled()) continue;
            items_.push_back({d.graphic, screen * p.matrix, p.rect, p.alpha, p.blocks, p.clip,
                              plan.effects.data() + d.firstEffect, d.effectCount});
        }
    }
}

void Ui::Collect() {
    // Items point into the plans' effect arrays, so they are dropped before RefreshPlans may build
    // those again.
    items_.clear();
    RefreshPlans();
    order_.clear();
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (canvases_[i] && canvases_[i]->isActiveAndEnabled())
            order_.push_back({canvases_[i].Get(), &plans_[i]});
    // A stable sort keeps canvases of equal sortingOrder in the order they registered. Sorting
    // these pairs instead of canvases_ leaves its indices matched with plans_.
    SmallStableSort(order_.begin(), order_.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder < b.first->sortingOrder;
    });
    Vec2 screen = canvas_.size();
    for (const auto& [canvas, plan] : order_)
        CollectCanvas(*canvas, *plan, screen);
}

void Ui::Draw() {
    // Pointer hits use the items PollInput collects; the meshes only matter when seen.
    if (const Renderer* renderer = context_.GetService<Renderer>();
        renderer && !renderer->framesWanted())
        return;
    Collect();
    for (const Item& item : items_) {
        // Skipped for drawing alone: Raycast doesn't look at alpha, so a fully faded element still
        // catches the pointer unless its group stops blocking.
        if (item.alpha <= 0) continue;
        mesh_.Clear();
        // The mesh is reused between items, so a graphic that sets no texture must start without
        // one.
        mesh_.texture.reset();
        item.graphic->Populate(mesh_, item.rect);
        for (uint32_t i = 0; i < item.effectCount; ++i)
            item.effects[i]->ModifyMesh(mesh_, item.rect);
        if (mesh_.indices.empty()) continue;
        scratch_.clear();
        for (const UiVertex& v : mesh_.vertices) {
            Color c = v.color;
            // Group alpha is applied to a copy after the effects have run, so graphics and effects
            // needn't know about it: vertex alpha 0.8 in a 0.5 group draws at 0.4.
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
        // Testing in the element's own space lets one rectangle check serve whatever scale or
        // rotation the matrix holds. Points on the edges count as inside.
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
    // Layout comes before collecting, since the items copy the rectangles that the raycast tests.
    LayoutAll();
    Collect();
    Gui* gui = context_.GetService<Gui>();
    bool overGui = gui && p.hasPointer && gui->IsPointerOverGui(p.position);
    // When the pointer is over the Gui or absent, events are still processed, just with no element
    // under the pointer.
    events_.Process(overGui || !p.hasPointer ? nullptr : Raycast(p.position), p);
}

void Ui::BeginGui() {
    fonts().Update();
    // Laid out again because handlers and game code may have changed elements since PollInput.
    LayoutAll();
    Draw();
}

}  // namespace sf
