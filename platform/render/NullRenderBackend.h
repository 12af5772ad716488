// The headless backend: draws nothing, counts frames and keeps a summary of the last one.
#pragma once

#include "platform/render/RenderBackend.h"

namespace sf {

class NullRenderBackend : public RenderBackend {
public:
    std::string name() const override { return "null"; }
    void Draw(const FrameScene& frame) override;
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    bool WantsFrame() const override { return countsFrames; }

    // Tests read the counts below; a headless game turns this off, and the counts stay 0.
    bool countsFrames = true;

    int framesDrawn = 0;
    size_t lastItemCount = 0;
    size_t lastCameraCount = 0;
    size_t lastLightCount = 0;
    size_t lastParticleCount = 0;
    size_t lastCanvasBatches = 0;
};

}  // namespace sf
