// The render service of one context. Each frame it collects the enabled cameras, lights, mesh
// renderers and particles of the world and hands them, with the 2D pass (canvas()), to its
// backend: GL in the game, null in tests. It also keeps the libraries of named materials and
// textures, shared across scenes. Reach it with context.GetService<Renderer>().
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Subsystem.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"

namespace sf {

class Context;
class Screen;
class Camera;

class Renderer : public Subsystem {
public:
    Renderer(Context& context, std::unique_ptr<RenderBackend> backend);
    ~Renderer() override;

    // The 2D pass of this frame, in logical pixels; emptied at the start of every frame, drawn
    // after the 3D scene.
    Canvas2D& canvas() { return canvas_; }

    // The material of that name, made (white, untextured) on first use.
    std::shared_ptr<Material> GetMaterial(const std::string& name);
    std::shared_ptr<Material> FindMaterial(const std::string& name) const;

    // Named textures. Adding one under a used name replaces it in the library (materials that
    // hold the old one keep it until they are given the new one).
    void AddTexture(std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> FindTexture(const std::string& name) const;
    // Decodes a PNG from the bytes and adds it; nullptr (and a log line) when it is not one.
    std::shared_ptr<Texture> LoadTexture(const std::string& name, const std::string& pngBytes);

    Color ambientLight{0.35f, 0.37f, 0.42f, 1};

    // Frame phases.
    void PollInput() override;
    void Render() override;

    // What the last Render handed the backend (pointers inside are valid during that frame).
    const FrameScene& lastFrame() const { return frame_; }
    RenderBackend& backend() { return *backend_; }
    // Whether the frames are looked at (see RenderBackend::WantsFrame).
    bool framesWanted() const { return backend_->WantsFrame(); }
    int framesRendered() const { return framesRendered_; }

private:
    void Collect();

    Context& context_;
    std::unique_ptr<RenderBackend> backend_;
    Canvas2D canvas_;
    FrameScene frame_;
    std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    int framesRendered_ = 0;
    std::vector<Camera*> cameraScratch_;  // this frame's cameras by depth
};

}  // namespace sf
