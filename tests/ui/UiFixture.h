// A headless context with the retained UI on a 2D canvas and a pointer feed, with helpers to
// make elements under one screen-space canvas.
#pragma once

#include <memory>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiCanvas.h"

namespace sf::test {

struct UiFixture {
    explicit UiFixture(Vec2 screen = {1000, 562}) {
        ContextOptions o;
        o.echoLog = false;
        o.configFolder = std::filesystem::temp_directory_path() / "sitefall-ui-test";
        o.dataFolder = o.configFolder;
        context = std::make_unique<Context>(o);
        canvas.SetSize(screen);
        ui = &context->AddService<Ui>(*context, canvas, feed);
        root = context->world.CreateNode("Canvas");
        uiCanvas = root->AddComponent<UiCanvas>();
        runner = std::make_unique<Runner>(*context);
    }
    RectTransform* Element(const std::string& name, Node* parent = nullptr) {
        Node* n = context->world.CreateNode(name, parent ? parent : root);
        return n->AddComponent<RectTransform>();
    }
    // An element with an image that catches the pointer, covering `rect` (y up, bottom left).
    template <typename T = Image>
    T* At(const std::string& name, Rect rect, Node* parent = nullptr) {
        RectTransform* rt = Element(name, parent);
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = rect.position();
        rt->sizeDelta = rect.size();
        if (!rt->node()->GetComponent<Image>()) rt->node()->AddComponent<Image>();
        if constexpr (std::is_same_v<T, Image>) {
            return rt->node()->GetComponent<Image>();
        } else {
            return rt->node()->AddComponent<T>();
        }
    }
    // Screen point (y down) of a canvas point (y up).
    Vec2 Screen(Vec2 canvasPoint) const { return {canvasPoint.x, canvas.size().y - canvasPoint.y}; }
    void Frame() {
        canvas.Clear();
        runner->Step(1.0f / 60);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    Canvas2D canvas;
    PointerFeed feed;
    std::unique_ptr<Context> context;
    Ui* ui = nullptr;
    Node* root = nullptr;
    UiCanvas* uiCanvas = nullptr;
    std::unique_ptr<Runner> runner;
};

}  // namespace sf::test
