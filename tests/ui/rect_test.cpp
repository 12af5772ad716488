// Anchors, pivots, layout groups, fitters, nine-slice and effect meshes of the retained UI.
#include <gtest/gtest.h>

#include "platform/ui/CornerGradient.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace sf {
namespace {

using test::UiFixture;

// Checks the geometry of the retained UI as numbers: where anchors and pivots put a rect, how
// layout groups and fitters place children, and which vertices images, effects and text produce.
// Rects are in canvas units with y up, while the vertices on the canvas are in pixels with y down.
// WorldRect follows the fields at once, but layout groups and drawing need a frame first. The mesh
// effect test needs no fixture, as it works directly on UiMesh values.
TEST(RectTransform, AnchorsAndPivotsGiveGoldenRectsOnTwoScreens) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        // The expected rects, with x and y at the lower left corner; the loop below picks one by
        // the screen's width.
        Rect on1000x562, on1280x720;
    };
    // For the banner on 1000x562 the anchor point is (500, 562) and the offset moves the pivot to
    // (485, 564.4). The pivot is top centre, so the rect starts at 485 - 260 = 225 and 564.4 - 57
    // = 507.4.
    const Case cases[] = {
        // A top banner: anchored top centre, pivot top centre.
        {"banner",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 1},
         {-15, 2.4f},
         {520, 57},
         {225, 507.4f, 520, 57},
         {365, 665.4f, 520, 57}},
        // Bottom-right button.
        {"fire",
         {1, 0},
         {1, 0},
         {1, 0},
         {-25, 30},
         {75, 75},
         {900, 30, 75, 75},
         {1180, 30, 75, 75}},
        // Full-screen stretch with 10 px edges.
        {"overlay",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {10, 10, 980, 542},
         {10, 10, 1260, 700}},
        // Centre, pivot bottom left.
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {-141, -3.5f},
         {4, 7.5f},
         {359, 277.5f, 4, 7.5f},
         {499, 356.5f, 4, 7.5f}},
    };
    for (Vec2 screen : {Vec2(1000, 562), Vec2(1280, 720)}) {
        UiFixture f(screen);
        for (const Case& c : cases) {
            RectTransform* rt = f.Element(c.name);
            rt->anchorMin = c.anchorMin;
            rt->anchorMax = c.anchorMax;
            rt->pivot = c.pivot;
            rt->anchoredPosition = c.position;
            // The size is added to the span between the anchors. With equal anchors it is the
            // plain size; for the overlay the span is 1000, so a size of -20 gives a width of 980.
            rt->sizeDelta = c.size;
            Rect want = screen.x == 1000 ? c.on1000x562 : c.on1280x720;
            // No frame has run since the fields were set, so the rect has to be worked out from
            // their current values.
            Rect got = rt->WorldRect();
            EXPECT_NEAR(got.x, want.x, 1e-3) << c.name;
            EXPECT_NEAR(got.y, want.y, 1e-3) << c.name;
            EXPECT_NEAR(got.width, want.width, 1e-3) << c.name;
            EXPECT_NEAR(got.height, want.height, 1e-3) << c.name;
        }
    }
}

TEST(RectTransform, WorldPositionPlacesThePivotAndRotationTurnsTheCorners) {
    UiFixture f;
    RectTransform* rt = f.Element("line");
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {2, 8};
    rt->SetWorldPosition({300, 200});
    EXPECT_EQ(rt->WorldPosition(), Vec2(300, 200));
    // The pivot is bottom centre, so a 2 wide rect at x 300 starts at 299 and rises from y 200.
    EXPECT_EQ(rt->WorldRect(), Rect(299, 200, 2, 8));
    rt->node()->SetLocalEulerAngles({0, 0, 90});
    Rect turned = rt->WorldRect();  // turned about its pivot: now 8 wide, 2 high
    EXPECT_NEAR(turned.width, 8, 1e-4);
    EXPECT_NEAR(turned.height, 2, 1e-4);
    // The line pointed up from its pivot, and a quarter turn lays it to the left, so its right end
    // stays at the pivot's x. WorldRect gives the upright box around the turned corners.
    EXPECT_NEAR(turned.xMax(), 300, 1e-4);
}

TEST(RectTransform, CanvasScaledToAReferenceResolution) {
    UiFixture f({2000, 1124});
    f.uiCanvas->referenceResolution = {1000, 562};
    // The window is twice the reference in both directions, so the scale is 2 and elements keep
    // working in 1000x562 units.
    EXPECT_FLOAT_EQ(f.uiCanvas->scale(), 2);
    EXPECT_EQ(f.uiCanvas->size(), Vec2(1000, 562));
    Image* image = f.At("box", {100, 100, 50, 50});
    f.Frame();
    ASSERT_EQ(f.canvas.vertices().size(), 4u);
    float minX = 1e9, maxY = 0;
    for (const Vertex2D& v : f.canvas.vertices())
        minX = std::min(minX, v.position.x), maxY = std::max(maxY, v.position.y);
    EXPECT_FLOAT_EQ(minX, 200);
    // The box's lower edge is 100 units up, which is 200 pixels, and the canvas counts y from the
    // top: 1124 - 200 = 924.
    EXPECT_FLOAT_EQ(maxY, 1124 - 200);
    (void)image;
}

TEST(LayoutGroup, VerticalGroupStacksAndSizesChildren) {
    UiFixture f;
    RectTransform* list = f.Element("list");
    list->anchorMin = list->anchorMax = {0, 1};
    list->pivot = {0, 1};
    list->sizeDelta = {300, 400};
    auto* group = list->node()->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 4;
    // The group takes over both sizes of its children: heights come from preferredHeight, and
    // width is stretched to 300 minus 10 of padding on each side, 280.
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = true;
    std::vector<RectTransform*> rows;
    for (float h : {30.0f, 50.0f, 20.0f}) {
        RectTransform* row = f.Element("row", list->node());
        row->node()->AddComponent<LayoutElement>()->preferredHeight = h;
        rows.push_back(row);
    }
    RectTransform* hidden = f.Element("hidden", list->node());
    // An inactive child must take neither a row nor a spacing gap; the fitted height at the end
    // would show it.
    hidden->node()->SetActive(false);
    f.Frame();
    // Top of the list is y = 562; rows go down from 562 - 5.
    EXPECT_EQ(rows[0]->WorldRect(), Rect(10, 527, 280, 30));
    // Each row starts one spacing below the last: 527 - 4 - 50 = 473, then 473 - 4 - 20 = 449.
    EXPECT_EQ(rows[1]->WorldRect(), Rect(10, 473, 280, 50));
    EXPECT_EQ(rows[2]->WorldRect(), Rect(10, 449, 280, 20));

    auto* fitter = list->node()->AddComponent<ContentSizeFitter>();
    // The fitter replaces the fixed height of 400 with what the rows need, 118 including padding
    // and gaps.
    fitter->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    f.Frame();
    EXPECT_FLOAT_EQ(list->rect().height, 5 + 30 + 4 + 50 + 4 + 20 + 5);
}

TEST(LayoutGroup, HorizontalGroupAlignsAndGridWrapsCells) {
    UiFixture f;
    RectTransform* bar = f.Element("bar");
    bar->sizeDelta = {200, 40};
    auto* row = bar->node()->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    // The children need 50 + 10 + 30 = 90 of the 200, and right alignment leaves the spare 110 on
    // the left.
    row->childAlignment = TextAnchor::MiddleRight;
    RectTransform* a = f.Element("a", bar->node());
    a->sizeDelta = {50, 20};
    RectTransform* b = f.Element("b", bar->node());
    b->sizeDelta = {30, 40};
    RectTransform* grid = f.Element("grid");
    grid->sizeDelta = {230, 300};
    auto* cells = grid->node()->AddComponent<GridLayoutGroup>();
    cells->cellSize = {100, 50};
    cells->spacing2 = {10, 5};
    cells->padding = RectOffset::All(5);
    std::vector<RectTransform*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(f.Element("cell", grid->node()));
    f.Frame();
    Rect barRect = bar->WorldRect();
    EXPECT_FLOAT_EQ(b->WorldRect().xMax(), barRect.xMax());
    EXPECT_FLOAT_EQ(a->WorldRect().xMax(), b->WorldRect().x - 10);
    EXPECT_FLOAT_EQ(a->WorldRect().center().y, barRect.center().y);
    // Two columns fit 230 wide; the fifth cell starts the third row.
    Rect g = grid->WorldRect();
    EXPECT_EQ(items[1]->WorldRect(), Rect(g.x + 115, g.yMax() - 55, 100, 50));
    // A third column would need 320 of the 220 left inside the padding, so index 4 falls in row
    // three. Its lower edge is one padding, three cells and two gaps below the grid's top.
    EXPECT_EQ(items[4]->WorldRect(), Rect(g.x + 5, g.yMax() - 5 - 3 * 50 - 2 * 5, 100, 50));
}

TEST(Image, SlicedImageKeepsCornersAndFilledImageCuts) {
    UiFixture f;
    Image* image = f.At("frame", {100, 100, 200, 40});
    image->sprite.texture = Texture::Create("frame", 32, 32);
    // With a border on all sides the image splits into nine quads of four vertices each, so that
    // the corners keep their size while the rest stretches.
    image->sprite.border = RectOffset::All(8);
    image->type = Image::Type::Sliced;
    f.Frame();
    EXPECT_EQ(f.canvas.vertices().size(), 9u * 4);
    UiMesh mesh;
    image->type = Image::Type::Filled;
    image->fillAmount = 0.25f;
    image->Populate(mesh, {0, 0, 200, 40});
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.vertices[2].position.x, 50);
    // The texture coordinate is cut along with the width, 0.25 of 200 being 50, so the picture is
    // cropped and not squeezed.
    EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 0.25f);
}

TEST(MeshEffects, ShadowAndOutlineDrawCopiesUnderTheElement) {
    UiMesh mesh;
    mesh.AddQuad({0, 0, 10, 10}, {0, 0, 1, 1}, Color::white());
    // The copy is taken before the shadow changes the mesh, so the outline starts from the plain
    // quad.
    UiMesh outlined = mesh;
    Shadow shadow;
    shadow.effectColor = Color(0, 0, 0, 1);
    shadow.ModifyMesh(mesh, {});
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ASSERT_EQ(mesh.indices.size(), 12u);
    // The first triangles drawn are the black copy, offset (1, -1).
    EXPECT_EQ(mesh.vertices[mesh.indices[0]].color, Color(0, 0, 0, 1));
    // Index order is drawing order, so the shadow's six indices must come before those of the
    // white original, which starts at index 6.
    EXPECT_EQ(mesh.vertices[mesh.indices[0]].position, Vec2(1, -1));
    EXPECT_EQ(mesh.vertices[mesh.indices[6]].color, Color::white());
    Outline outline;
    outline.ModifyMesh(outlined, {});
    EXPECT_EQ(outlined.vertices.size(), 20u);
    // The outline makes four copies, which use indices 0 to 23; the original follows on top at 24,
    // and the vertices come to 5 * 4 = 20.
    EXPECT_EQ(outlined.vertices[outlined.indices[24]].color, Color::white());

    CornerGradient gradient;
    gradient.topLeft = Color::red();
    gradient.bottomRight = Color::blue();
    UiMesh quad;
    quad.AddQuad({0, 0, 10, 10}, {0, 0, 1, 1}, Color::white());
    // The rect passed in matches the quad, so each vertex sits exactly on a corner and shows that
    // corner's colour unmixed.
    gradient.ModifyMesh(quad, {0, 0, 10, 10});
    EXPECT_EQ(quad.vertices[1].color, Color::red());   // top left
    EXPECT_EQ(quad.vertices[3].color, Color::blue());  // bottom right
}

TEST(Text, DrawsGlyphsOfThreeLanguagesInsideItsRect) {
    UiFixture f;
    for (const char* line : {"Play now", "Играть сейчас", "العب الآن"}) {
        f.canvas.Clear();
        RectTransform* rt = f.Element("text");
        rt->sizeDelta = {400, 60};
        auto* text = rt->node()->AddComponent<Text>();
        text->text = line;
        text->fontSize = 24;
        text->alignment = TextAnchor::MiddleCenter;
        // Two frames are run because glyphs asked for in one pass can be drawn in the next.
        f.Frames(2);
        ASSERT_GT(f.canvas.vertices().size(), 4u) << line;
        for (const Vertex2D& v : f.canvas.vertices()) {
            // The 400 wide element is centred on the 1000 wide screen and spans 300 to 700; one
            // pixel of slack is allowed for glyph edges.
            EXPECT_GE(v.position.x, 300 - 1);
            EXPECT_LE(v.position.x, 700 + 1);
        }
        // The element is removed before the next language, or its glyphs would be counted with the
        // new line's.
        f.context->world.Destroy(rt->node());
        f.Frame();
    }
}

}  // namespace
}  // namespace sf
