// What the renderer hands its backend each frame (a flat list built from the scene graph),
// and the backend interface: the GL backend draws it, the null backend only keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mat4.h"

namespace sf {

class Mesh;
class Material;
class Canvas2D;

struct DrawItem {
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    Mat4 model;
    int layer = 0;
    bool castShadows = true;
};

struct LightItem {
    LightType type = LightType::Point;
    Vec3 position;
    Vec3 direction;
    Color color;
    float intensity = 1;
    float range = 10;
    float spotAngle = 45;  // full cone, degrees
    bool shadows = false;
};

// The scene's sky (see Sky.h); `present` false: cameras clear to their own colour, no fog.
struct SkyItem {
    bool present = false;
    Color zenith, horizon, ground, fogColor;
    float fogDensity = 0;
};

struct CameraView {
    Mat4 view;
    Mat4 projection;
    Vec3 position;
    Rect pixelRect;  // logical pixels, origin bottom left
    CameraClear clear = CameraClear::SolidColor;
    Color background;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float motionBlur = 0;
};

struct ParticleItem {
    Vec3 position;
    float size = 0.1f;
    Color color;
};

struct FrameScene {
    int width = 0;  // logical size the frame is rendered at
    int height = 0;
    int windowWidth = 0;  // the window it is scaled to
    int windowHeight = 0;
    int qualityLevel = 0;
    Color ambient;
    SkyItem sky;
    float time = 0;                   // seconds since start, for moving surfaces
    std::vector<CameraView> cameras;  // by depth, lowest first
    std::vector<DrawItem> items;
    std::vector<LightItem> lights;
    std::vector<ParticleItem> particles;
    const Canvas2D* canvas = nullptr;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual std::string name() const = 0;
    virtual void Draw(const FrameScene& frame) = 0;
    // The last frame at its logical size, RGBA rows from the top. False when the backend
    // keeps no pixels, or did not keep that frame's (see KeepPictures).
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    // From the next frame on, frames are (or are no longer) kept at their logical size for
    // ReadPixels. Off, a window's frame is drawn straight into the window, sparing a
    // full-screen copy; screenshots turn it on.
    virtual void KeepPictures(bool /*keep*/) {}
    // Waits until the GPU has finished the frames handed to it (benchmarks time with it).
    virtual void Finish() {}
    // False when nobody looks at what a frame holds (a headless game): the renderer and the
    // retained UI then skip gathering and building it.
    virtual bool WantsFrame() const { return true; }
};

}  // namespace sf
