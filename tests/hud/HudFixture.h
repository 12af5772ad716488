// One headless device with the retained UI on a canvas of a chosen size, scripted fingers and
// a HUD on its own node (no match around it, so only the layout and the touch controls run).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hud/RoomUI.h"
#include "platform/engine/Node.h"
#include "platform/gui/PointerFeed.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Canvas2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "tests/harness/Harness.h"

namespace hudtest {

struct HudFixture {
    explicit HudFixture(sf::Vec2 screen, bool touch = true) {
        canvas.SetSize(screen);
        harness = std::make_unique<sf::test::Harness>(1, [&](sf::Context& c, int) {
            c.log.SetEcho(false);
            auto source = std::make_unique<sf::ScriptedInput>();
            fingers = source.get();
            // No screen service: touches arrive in the pixels they are sent in, origin bottom
            // left, as the HUD reads them.
            c.AddService<sf::Input>(std::move(source));
            c.AddService<sf::Ui>(c, canvas, feed);
            hud = c.world.CreateNode("_RoomController(Clone)")->AddComponent<RoomUI>();
            hud->touchControls = touch;
        });
        scope = std::make_unique<sf::ContextScope>((*harness)[0]);
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            canvas.Clear();
            harness->Step();
        }
    }
    // Any node of the HUD by name, shown or hidden.
    sf::Node* Find(const std::string& name) {
        std::vector<sf::Node*> stack{hud->mainCanvas};
        while (!stack.empty()) {
            sf::Node* n = stack.back();
            stack.pop_back();
            if (n->name == name) return n;
            for (sf::Node* c : n->children())
                stack.push_back(c);
        }
        return nullptr;
    }
    sf::Rect RectOf(const std::string& name) {
        sf::Node* n = Find(name);
        return n ? n->GetComponent<sf::RectTransform>()->WorldRect() : sf::Rect(-1, -1, -1, -1);
    }

    sf::Canvas2D canvas;
    sf::PointerFeed feed;
    std::unique_ptr<sf::test::Harness> harness;
    std::unique_ptr<sf::ContextScope> scope;
    sf::ScriptedInput* fingers = nullptr;
    RoomUI* hud = nullptr;
};

}  // namespace hudtest
