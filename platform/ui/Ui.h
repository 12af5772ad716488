// The retained UI of one context: the canvases and their element trees, laid out, hit-tested
// and drawn each frame into the 2D canvas (before the immediate-mode GUI, which draws over
// it). Input is read at the frame's input poll, so handlers run before the game's updates.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Subsystem.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/PointerFeed.h"
#include "platform/render/Canvas2D.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTreePlan.h"

namespace sf {

class Context;
class Gui;
class UiCanvas;

class Ui final : public Subsystem {
public:
    // Text uses the GUI's fonts when the context has a Gui, else fonts of its own.
    Ui(Context& context, Canvas2D& canvas, PointerFeed& feed);
    ~Ui() override;

    void PollInput() override;
    void BeginGui() override;

    // Lays out and draws every canvas now (BeginGui does this each frame).
    void LayoutAll();
    void Draw();
    // The topmost element that catches the pointer at a screen point (y down), or nullptr.
    Node* Raycast(Vec2 screenPoint);

    EventSystem& events() { return events_; }
    Fonts& fonts();
    Canvas2D& canvas() { return canvas_; }
    PointerFeed& feed() { return feed_; }
    void Register(UiCanvas* canvas);
    void Unregister(UiCanvas* canvas);

    // Canvas point (y up) to screen point (y down) for an element's canvas.
    static Vec2 CanvasToScreen(const UiCanvas& canvas, Vec2 p);
    static Vec2 ScreenToCanvas(const UiCanvas& canvas, Vec2 p);

private:
    struct Item {
        Graphic* graphic;
        Affine2 toScreen;
        Rect rect;
        float alpha;
        bool blocks;
        Rect clip;
        MeshEffect* const* effects;  // into the plan, valid until it is built again
        uint32_t effectCount;
    };
    // Where an element lands this frame.
    struct Placed {
        Rect rect;
        Affine2 matrix;
        float alpha;
        bool blocks;
        Rect clip;
    };
    void Collect();
    // Builds the canvases' flattened trees again when the world's structure changed.
    void RefreshPlans();
    void CollectCanvas(UiCanvas& canvas, const UiTreePlan& plan, Vec2 screen);

    Context& context_;
    Canvas2D& canvas_;
    PointerFeed& feed_;
    std::unique_ptr<Fonts> ownFonts_;
    std::vector<Ref<UiCanvas>> canvases_;
    std::vector<UiTreePlan> plans_;  // one per canvas, same order
    uint64_t plansEpoch_ = 0;
    bool plansValid_ = false;
    std::vector<std::pair<UiCanvas*, const UiTreePlan*>> order_;
    std::vector<Placed> placed_;
    std::vector<Item> items_;
    EventSystem events_;
    UiMesh mesh_;
    std::vector<Vertex2D> scratch_;
};

}  // namespace sf
