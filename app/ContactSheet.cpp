// Contact sheet scenes (see ContactSheet.h).
#include "app/ContactSheet.h"

#include <algorithm>
#include <cfloat>

#include "content/src/ClipFiles.h"
#include "content/src/ContentFiles.h"
#include "effects/BulletAutoDestroy.h"
#include "effects/CasingFlight.h"
#include "effects/EffectTemplates.h"
#include "effects/ExplosionFlash.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Models.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/render/WeaponModels.h"

namespace sf {

namespace {

// Builds two scenes for looking at models: a grid of weapons, a soldier and effects, and a single
// view model in front of a player's eye. In the grid a running index hands out cells, and each
// placing step moves it on, so the backdrop and the camera come last, when the number of cells is
// known. Models are turned first and then fitted, because the fit measures their parts in world
// space. The single weapon view shares only the light and camera helpers.
constexpr int kColumns = 6;
constexpr float kCell = 1.0f;

void Lights(Context& ctx) {
    Node* sun = ctx.world.CreateNode("SheetSun");
    sun->SetLocalEulerAngles({40, 30, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;
}

Camera* SheetCamera(Context& ctx, Vec3 at, Vec3 target, float fov) {
    Node* n = ctx.world.CreateNode("SheetCamera");
    n->tag = "MainCamera";
    n->SetLocalPosition(at);
    // LookAt works from the node's position, so the position is set first.
    n->LookAt(target);
    auto* camera = n->AddComponent<Camera>();
    camera->fieldOfView = fov;
    camera->nearClipPlane = 0.05f;
    return camera;
}

// Scales and moves a model so the boxes of its drawn parts fill most of one cell.
void FitIntoCell(Node* model, Vec3 centre) {
    // The bounds start inside out, so the first part sets both ends. With no parts the size is
    // negative, the 0.05 floor below takes over and the middle comes out as zero.
    Vec3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (auto* r : model->GetComponentsInChildren<MeshRenderer>()) {
        Vec3 p = r->node()->position(), h = r->node()->lossyScale() * 0.5f;
        // A part may be turned, so its largest half side is used along every axis: a scale of 0.1,
        // 0.1, 0.8 counts as 0.4 each way. This takes a part's scale as its size.
        float e = std::max({h.x, h.y, h.z});
        lo = Vec3(std::min(lo.x, p.x - e), std::min(lo.y, p.y - e), std::min(lo.z, p.z - e));
        hi = Vec3(std::max(hi.x, p.x + e), std::max(hi.y, p.y + e), std::max(hi.z, p.z + e));
    }
    Vec3 size = hi - lo;
    // The longest side becomes 0.85 of a cell: a model 1.7 long is scaled by 0.5. The 0.05 floor
    // keeps the divisor above zero.
    float scale = 0.85f * kCell / std::max({size.x, size.y, size.z, 0.05f});
    Vec3 mid = (lo + hi) * 0.5f;
    model->SetLocalScale(Vec3::one() * scale);
    // Scaling about the pivot carries the measured middle to mid * scale, which is taken off again
    // to land on the centre. This is exact for a model that starts at the origin with a scale of
    // one.
    model->SetLocalPosition(model->localPosition() + centre - mid * scale);
}

Vec3 CellCentre(int index) {
    // Cells run left to right and then down: index 8 is column 2 of row 1, centred at (2.5, -1.5).
    return {(static_cast<float>(index % kColumns) + 0.5f) * kCell,
            -(static_cast<float>(index / kColumns) + 0.5f) * kCell, 0};
}

// Shrinks an effect to a cell: particles fly slower and smaller, flashes and lights shrink.
void ScaleEffect(Node* effect, float k) {
    // The values below are multiplied in place, so a second call on the same effect would shrink
    // it again.
    effect->SetLocalScale(Vec3::one() * k);
    for (auto* e : effect->GetComponentsInChildren<ParticleEmitter>(true)) {
        e->startSpeed *= k;
        e->startSize *= k;
        e->gravity *= k;
    }
    for (auto* f : effect->GetComponentsInChildren<ExplosionFlash>(true)) {
        // Caught half grown and held there, so the sheet shows the ball.
        f->endSize *= k;
        // Taken from the end size after that was scaled: with k = 0.14, an end size of 10 becomes
        // 1.4 and the flash starts at 0.7. The longer times then slow its fading.
        f->startSize = f->endSize * 0.5f;
        f->fadeTime *= 20;
        f->lightTime *= 20;
    }
    for (auto* l : effect->GetComponentsInChildren<Light>(true)) {
        l->range *= k;
        l->intensity *= 0.3f;
    }
    // A casing left to fly would leave its cell.
    for (auto* c : effect->GetComponentsInChildren<CasingFlight>(true))
        c->SetEnabled(false);
    // The muzzle flash lives for one shot; the sheet keeps it.
    if (auto* destroy = effect->GetComponent<BulletAutoDestroy>()) destroy->timeOut = 60;
}

// A soldier in the rifle pose holding an AK47 in its right hand, as other players see it.
void PlaceSoldier(Context& ctx, int& index) {
    Renderer* renderer = ctx.GetService<Renderer>();
    // Returns before the index moves, so no cell is left blank when there is no renderer.
    if (!renderer) return;
    auto uniform = renderer->GetMaterial("Sheet/Uniform");
    uniform->color = {0.3f, 0.36f, 0.28f, 1};
    auto skin = renderer->GetMaterial("Sheet/Skin");
    skin->color = {0.8f, 0.62f, 0.5f, 1};
    Node* soldier = Models::BuildSoldier(ctx, "SheetSoldier", uniform, skin);
    Node* rifle =
        WeaponModels::BuildWeapon(ctx, *WeaponModels::FindLook("AK47"), "SoldierRifle", true);
    WeaponModels::HoldInHand(soldier, rifle);
    if (auto pose = content::LoadClipFile(content::SoldierClipFile("normal_idle"), ctx.log)) {
        auto* clips = soldier->AddComponent<ClipPlayer>();
        clips->AddClip(pose);
        clips->Play(pose->name);
        // Applies the pose at once. FitIntoCell reads node positions right after this, and would
        // otherwise measure the soldier as it was built.
        clips->Sample();
    }
    soldier->SetLocalEulerAngles({0, 235, 0});
    FitIntoCell(soldier, CellCentre(index++));
}

void PlaceEffects(Context& ctx, int& index) {
    RegisterEffectTemplates();
    for (const std::string& name : EffectTemplateNames()) {
        // The cell is taken before the effect is made, so a name that gives no effect leaves its
        // cell empty and the others keep their places.
        Vec3 centre = CellCentre(index++);
        bool blast = name == kBombExplosionTemplate || name == kGrenadeExplosionTemplate ||
                     name == kFlashExplosionTemplate;
        bool casing = name == kCasingTemplate || name == kShellCasingTemplate;
        bool small = casing || name == kMuzzleFlashTemplate || name == kBulletHoleTemplate;
        // Impacts and holes face the camera, as they face a shooter from the wall; casings lie
        // sideways; the flash looks back down the barrel, at the camera.
        float yaw = casing ? 90.0f : name == kMuzzleFlashTemplate ? 0.0f : 180.0f;
        Node* effect = ctx.templates.Instantiate(name, centre - Vec3(0, blast ? 0.3f : 0, 0),
                                                 Quat::Euler(0, yaw, 0));
        if (!effect) continue;
        // Blasts shrink to 0.14, the small effects grow five times, and the rest go to 0.6.
        ScaleEffect(effect, blast ? 0.14f : small ? 5.0f : 0.6f);
        // Blast particles end at 0.14 * 3 = 0.42 of their first speed while their size stays at
        // 0.14, so they spread further from the middle.
        if (blast)
            for (auto* e : effect->GetComponentsInChildren<ParticleEmitter>(true))
                e->startSpeed *= 3;
    }
}

void Backdrop(Context& ctx, int cells) {
    // Rounds up to full rows: 26 cells need 5 rows, so 30 tiles are drawn and the last row has no
    // gaps.
    int rows = (cells + kColumns - 1) / kColumns;
    Renderer* renderer = ctx.GetService<Renderer>();
    auto light = renderer ? renderer->GetMaterial("Sheet/Light") : nullptr;
    auto dark = renderer ? renderer->GetMaterial("Sheet/Dark") : nullptr;
    // Both materials come from the same renderer, so this one test stands for the pair.
    if (!light) return;
    light->color = {0.72f, 0.74f, 0.76f, 1};
    dark->color = {0.6f, 0.63f, 0.66f, 1};
    for (int i = 0; i < rows * kColumns; ++i) {
        Node* n = ctx.world.CreateNode("Cell" + std::to_string(i));
        // The camera looks from negative z, so a positive offset puts the tiles behind the models.
        n->SetLocalPosition(CellCentre(i) + Vec3(0, 0, 0.6f));
        n->SetLocalScale({kCell, kCell, 0.01f});
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = Meshes::Box();
        // Column plus row gives a chequered pattern. With six columns, the parity of i alone would
        // give stripes: tiles 0 and 6 would match.
        r->material = ((i % kColumns + i / kColumns) % 2) ? dark : light;
    }
}

}  // namespace

void BuildContactSheet(Context& ctx) {
    Lights(ctx);
    int index = 0;
    for (const auto& look : WeaponModels::AllLooks()) {
        Node* model = WeaponModels::BuildWeapon(ctx, look, look.weapon, true);
        model->SetLocalEulerAngles({0, 70, 0});
        FitIntoCell(model, CellCentre(index++));
    }
    // The skin check: the first-person AK47 wears a catalogue skin, the third-person one keeps
    // its own colour, so both materials show side by side.
    const auto* ak = WeaponModels::FindLook("AK47");
    Node* skinned = WeaponModels::BuildWeapon(ctx, *ak, "AK47Skinned", false);
    skinned->SetLocalEulerAngles({0, 70, 0});
    FitIntoCell(skinned, CellCentre(index++));
    Renderer* renderer = ctx.GetService<Renderer>();
    if (renderer) renderer->ambientLight = {0.55f, 0.56f, 0.6f, 1};
    if (auto png = content::ReadContentFile("textures/ak47_phoenix.png"); png && renderer)
        if (auto texture = renderer->LoadTexture("textures/ak47_phoenix", *png))
            WeaponModels::WearTexture(
                *renderer->GetMaterial(WeaponModels::SkinMaterialName(*ak, false)), *ak, texture);
    PlaceSoldier(ctx, index);
    PlaceEffects(ctx, index);
    Backdrop(ctx, index);
    int rows = (index + kColumns - 1) / kColumns;
    Vec3 middle(kColumns * kCell / 2, -rows * kCell / 2, 0);
    float height = static_cast<float>(rows) * kCell;
    // The distance follows the number of rows. Taking 20 degrees as the vertical view, 2 * 2.9 *
    // tan(10°) is about 1.02, so the grid's height just fits.
    SheetCamera(ctx, middle + Vec3(0, 0, -height * 2.9f), middle, 20)->backgroundColor = {
        0.5f, 0.52f, 0.55f, 1};
}

bool BuildWeaponView(Context& ctx, const std::string& weapon) {
    const auto* look = WeaponModels::FindLook(weapon);
    // Checked before any node is made, so an unknown weapon leaves the world as it was.
    if (!look) return false;
    Lights(ctx);
    Renderer* renderer = ctx.GetService<Renderer>();
    if (renderer) {
        auto floor = renderer->GetMaterial("Sheet/Floor");
        floor->color = {0.5f, 0.46f, 0.38f, 1};
        Node* ground = ctx.world.CreateNode("Floor");
        ground->SetLocalScale({3, 1, 3});
        auto* r = ground->AddComponent<MeshRenderer>();
        r->mesh = Meshes::Plane();
        r->material = floor;
    }
    Camera* camera = SheetCamera(ctx, {0, 1.7f, 0}, {0, 1.6f, 5}, 60);
    Node* view = WeaponModels::BuildViewModel(ctx, *look, "ViewModel");
    // The offsets below are in the camera's space: right, down and ahead of the eye. The near
    // plane at 0.05 leaves room for a model this close.
    view->SetParent(camera->node(), false);
    view->SetLocalPosition({0.2f, -0.21f, 0.42f});
    view->SetLocalEulerAngles({0, -4, 0});
    return true;
}

}  // namespace sf
