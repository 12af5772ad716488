// The render service (see Renderer.h).
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/ImageFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Screen.h"
#include "platform/render/Sky.h"

namespace sf {

// Turns the world into one flat FrameScene per frame. PollInput empties the canvas before the
// frame's 2D drawing, then Render has Collect refill frame_ from the world's components and passes
// it to the backend. The lists in frame_ are cleared and refilled rather than rebuilt. Draw items
// and the canvas are raw pointers, so a stored frame is usable only while those objects live. The
// material and texture maps stand apart from this cycle and last from frame to frame.
Renderer::Renderer(Context& context, std::unique_ptr<RenderBackend> backend)
    : context_(context), backend_(std::move(backend)) {}

Renderer::~Renderer() = default;

std::shared_ptr<Material> Renderer::GetMaterial(const std::string& name) {
    // The reference points into the map, so filling an empty slot also registers the new material.
    auto& slot = materials_[name];
    if (!slot) slot = std::make_shared<Material>(name);
    return slot;
}

std::shared_ptr<Material> Renderer::FindMaterial(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

void Renderer::AddTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return;
    // std::move is only a cast here: the assignment empties the pointer after name() has been read
    // for the key.
    textures_[texture->name()] = std::move(texture);
}

std::shared_ptr<Texture> Renderer::FindTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

std::shared_ptr<Texture> Renderer::LoadTexture(const std::string& name,
                                               const std::string& pngBytes) {
    std::string error;
    auto t = DecodePng(name, pngBytes, &error);
    if (!t) {
        context_.log.Error("Texture " + name + " not loaded: " + error);
        return nullptr;
    }
    AddTexture(t);
    return t;
}

void Renderer::PollInput() {
    canvas_.Clear();
    // Without a Screen the canvas keeps its size, which Collect then uses as the frame size.
    if (const Screen* s = context_.GetService<Screen>()) canvas_.SetSize(s->size());
}

void Renderer::Collect() {
    FrameScene& f = frame_;
    const Screen* screen = context_.GetService<Screen>();
    f.width = screen ? screen->width() : static_cast<int>(canvas_.size().x);
    f.height = screen ? screen->height() : static_cast<int>(canvas_.size().y);
    f.windowWidth = screen ? screen->windowWidth() : f.width;
    f.windowHeight = screen ? screen->windowHeight() : f.height;
    f.qualityLevel = screen ? screen->qualityLevel() : 0;
    f.ambient = ambientLight;
    f.time = context_.time.time();
    f.cameras.clear();
    f.items.clear();
    f.lights.clear();
    f.particles.clear();
    f.canvas = &canvas_;

    World& world = context_.world;
    float dt = context_.time.deltaTime();
    if (!backend_->WantsFrame()) {
        // Nothing is drawn, but the particles live on as they would on a screen.
        for (ParticleEmitter* e : world.Components<ParticleEmitter>())
            e->Simulate(dt);
        // The lists were cleared above, so the frame that still goes to Draw has no cameras,
        // items, lights or particles.
        return;
    }
    std::vector<Camera*>& cameras = cameraScratch_;
    cameras.clear();
    for (Camera* c : world.Components<Camera>())
        if (c->enabled()) cameras.push_back(c);
    // Stable, so cameras of equal depth keep the order in which the world listed them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) {
        f.cameras.push_back({c->worldToCameraMatrix(), c->projectionMatrix(), c->node()->position(),
                             c->pixelRect(), c->clearFlags, c->backgroundColor, c->cullingMask,
                             Mathf::Clamp01(c->motionBlur)});
    }
    for (Light* l : world.Components<Light>()) {
        if (!l->enabled() || l->intensity <= 0) continue;
        f.lights.push_back({l->type, l->node()->position(), l->node()->forward(), l->color,
                            l->intensity, l->range, l->spotAngle, l->shadows});
    }
    // Reset first, so a sky that was removed or disabled does not linger from the previous frame.
    f.sky = {};
    if (const Sky* sky = world.FindComponent<Sky>(); sky && sky->enabled())
        f.sky = {true, sky->zenith, sky->horizon, sky->ground, sky->fogColor, sky->fogDensity};
    // The raw pointer stays valid through the loop because materials_ keeps a share of the
    // material.
    Material* fallback = GetMaterial("Default").get();
    for (MeshRenderer* r : world.Components<MeshRenderer>()) {
        if (!r->drawn() || r->mesh->indices().empty()) continue;
        Node* n = r->node();
        f.items.push_back({r->mesh.get(), r->material ? r->material.get() : fallback,
                           Mat4::TRS(n->position(), n->rotation(), n->lossyScale()), n->layer,
                           r->castShadows});
    }
    for (ParticleEmitter* e : world.Components<ParticleEmitter>()) {
        // Runs before the enabled check, so particles of a disabled emitter still age and die
        // unseen. It also drops those whose age has reached their lifetime, which keeps the fade
        // factor below above 0: at age 0.1 of 0.5 a particle keeps 0.8 of its alpha.
        e->Simulate(dt);
        if (!e->enabled()) continue;
        Color base = e->material ? e->material->color * e->startColor : e->startColor;
        for (const Particle& p : e->particles()) {
            Color c = base;
            c.a *= 1.0f - p.age / p.lifetime;  // fades out over its life
            f.particles.push_back({p.position, p.size, c});
        }
    }
}

void Renderer::Render() {
    Collect();
    // Drawn and counted even when the backend wants no frame.
    backend_->Draw(frame_);
    ++framesRendered_;
}

}  // namespace sf
