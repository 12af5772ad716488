// The headless backend (see NullRenderBackend.h).
#include "platform/render/NullRenderBackend.h"

#include "platform/render/Canvas2D.h"

namespace sf {

// Each call overwrites the previous frame's sizes while framesDrawn keeps adding up; a frame
// without a canvas counts as 0 batches.
void NullRenderBackend::Draw(const FrameScene& frame) {
    ++framesDrawn;
    lastItemCount = frame.items.size();
    lastCameraCount = frame.cameras.size();
    lastLightCount = frame.lights.size();
    lastParticleCount = frame.particles.size();
    lastCanvasBatches = frame.canvas ? frame.canvas->batches().size() : 0;
}

}  // namespace sf
