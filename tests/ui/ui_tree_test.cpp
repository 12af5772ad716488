// The retained UI keeps its flattened element tree between frames: every change of the tree
// (an element added, destroyed, disabled, switched off, moved in its parent, a mesh effect
// added) and of what an element shows (its place, its text) must be on screen the next frame.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/NullRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace sf::test {
namespace {

// Changes a live UI step by step and checks by raycast and vertex count that the next frame shows
// the result. The first test runs a table whose entries build on one another: each applies a
// change, steps a frame and checks, then checks again after two quiet frames. The second turns off
// frame counting in a null render backend and expects no meshes while raycasts still find
// elements. Raycast answers for hit order, and vertex counts answer for what is drawn.
TEST(UiTree, EveryChangeShowsInTheNextFrame) {
    UiFixture ui;
    Image* back = ui.At("Back", {100, 100, 200, 200});
    Image* front = ui.At("Front", {150, 150, 200, 200});
    Text* label = ui.At<Text>("Label", {600, 100, 300, 60});
    label->text = "Ready";
    const Vec2 overlap = ui.Screen({200, 200});  // inside both
    const Vec2 backOnly = ui.Screen({120, 120});
    // Turns a raycast into a name that can be compared, with "-" when nothing is hit.
    auto hit = [&](Vec2 p) {
        Node* n = ui.ui->Raycast(p);
        return n ? n->name : std::string("-");
    };
    ui.Frames(3);
    ASSERT_EQ(hit(overlap), "Front");
    // The baseline for the later entries: a shadow adds one quad of 4 vertices, and "Ready now"
    // adds three letters, 12 more, since the space draws nothing.
    size_t vertices = ui.canvas.vertices().size();

    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<void()> check;
    };
    // Lives outside the table because one entry creates the node and the next destroys it.
    Node* added = nullptr;
    // The order of entries matters, as each starts from the state the previous one left. Inserting
    // a change in the middle can alter what later checks should expect.
    const Change changes[] = {
        {"the back brought to the front", [&] { back->node()->SetAsLastSibling(); },
         [&] { EXPECT_EQ(hit(overlap), "Back"); }},
        {"the back disabled", [&] { back->SetEnabled(false); },
         [&] {
             EXPECT_EQ(hit(overlap), "Front");
             EXPECT_EQ(hit(backOnly), "-");
         }},
        {"the back enabled again", [&] { back->SetEnabled(true); },
         [&] { EXPECT_EQ(hit(backOnly), "Back"); }},
        {"the back switched off", [&] { back->node()->SetActive(false); },
         [&] { EXPECT_EQ(hit(backOnly), "-"); }},
        {"the back on again", [&] { back->node()->SetActive(true); },
         [&] { EXPECT_EQ(hit(overlap), "Back"); }},
        {"the front moved away",
         [&] {
             front->node()->GetComponent<RectTransform>()->anchoredPosition = {500, 300};
             // Back goes to the bottom as well, so it can be hit at the overlap only if the front
             // element has really left that spot.
             back->node()->SetAsFirstSibling();
         },
         [&] {
             EXPECT_EQ(hit(overlap), "Back");
             EXPECT_EQ(hit(ui.Screen({520, 320})), "Front");
         }},
        {"an element added on top",
         [&] {
             // The small square covers the point that only Back covered, and as the newest sibling
             // it lies on top.
             added = ui.At("Added", {110, 110, 20, 20})->node();
         },
         [&] { EXPECT_EQ(hit(backOnly), "Added"); }},
        {"the added element destroyed", [&] { ui.context->world.Destroy(added); },
         [&] { EXPECT_EQ(hit(backOnly), "Back"); }},
        {"a shadow under the back", [&] { back->node()->AddComponent<Shadow>(); },
         [&] { EXPECT_EQ(ui.canvas.vertices().size(), vertices + 4); }},
        {"longer text", [&] { label->text = "Ready now"; },
         [&] { EXPECT_EQ(ui.canvas.vertices().size(), vertices + 4 + 3 * 4); }},
        {"the label under another parent", [&] { label->node()->SetParent(front->node(), false); },
         [&] {
             // Now placed inside the moved front element.
             EXPECT_EQ(hit(ui.Screen({520, 320})), "Front");
             // Changing the parent moves the label without adding or dropping any letters, so the
             // count is the same as in the entry before.
             EXPECT_EQ(ui.canvas.vertices().size(), vertices + 4 + 3 * 4);
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        ui.Frame();
        SCOPED_TRACE(change.what);
        change.check();
        ui.Frames(2);  // quiet frames keep what the change made
        change.check();
    }
}

TEST(UiTree, UnseenFramesBuildNoMeshesYetThePointerStillFindsElements) {
    UiFixture ui;
    auto blind = std::make_unique<NullRenderBackend>();
    // The raw pointer is kept because the service takes ownership on the next line and the flag is
    // changed later.
    NullRenderBackend* backend = blind.get();
    ui.context->AddService<Renderer>(*ui.context, std::move(blind));
    ui.At("Button", {100, 100, 200, 80});
    Text* label = ui.At<Text>("Label", {400, 100, 300, 60});
    label->text = "Play";
    ui.Frames(2);
    // Shows that this setup does draw at first, so the empty canvas below can be put down to the
    // flag.
    ASSERT_FALSE(ui.canvas.vertices().empty());

    backend->countsFrames = false;
    ui.Frames(2);
    EXPECT_TRUE(ui.canvas.vertices().empty());
    // No vertices exist for these frames, so the hit must come from the elements' rects.
    Node* hit = ui.ui->Raycast(ui.Screen({150, 140}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "Button");
}

}  // namespace
}  // namespace sf::test
