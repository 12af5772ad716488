// The flash overlay and its sound source (see FlashOverlay.h).
#include "weapons/FlashOverlay.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"

namespace {
// Above the HUD, the menus and the scoreboard: a blinded player sees nothing.
constexpr int kOverlaySortingOrder = 1000;

// A live node of that name carrying `T`.
template <typename T>
T* Named(sf::Context& ctx, const char* name) {
    sf::Node* n = ctx.world.Find(name);
    return n ? n->GetComponent<T>() : nullptr;
}
}  // namespace

sf::CanvasGroup* FlashOverlay(sf::Context& ctx, bool make) {
    if (auto* group = Named<sf::CanvasGroup>(ctx, kFlashOverlayName)) return group;
    if (!make) return nullptr;
    sf::Node* root = ctx.world.CreateNode(kFlashOverlayName);
    root->AddComponent<sf::UiCanvas>()->sortingOrder = kOverlaySortingOrder;
    auto* group = root->AddComponent<sf::CanvasGroup>();
    group->alpha = 0;
    // The canvas sorts above the menus, so an overlay that blocked raycasts would swallow clicks
    // meant for them even while it is invisible.
    group->blocksRaycasts = false;
    group->interactable = false;
    sf::Node* white = ctx.world.CreateNode("White", root);
    auto* rect = white->AddComponent<sf::RectTransform>();
    // Anchors on opposite corners of the parent with no extra size stretch the white over the
    // whole canvas at every resolution.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* image = white->AddComponent<sf::Image>();
    // The image itself stays opaque white. Fading is done on the group's alpha alone, the one
    // value FlashbangEffectScript writes.
    image->color = {1, 1, 1, 1};
    image->raycastTarget = false;
    return group;
}

// Looks the node up by name before making one, so every later call gets the same source and a new
// ringing restarts it instead of adding a second.
sf::AudioSource* FlashAudio(sf::Context& ctx, bool make) {
    if (auto* source = Named<sf::AudioSource>(ctx, kFlashAudioName)) return source;
    if (!make) return nullptr;
    sf::Node* n = ctx.world.CreateNode(kFlashAudioName);
    return n->AddComponent<sf::AudioSource>();
}
