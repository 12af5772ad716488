// The quality table (see RenderQuality.h).
#include "platform/render/RenderQuality.h"

#include <algorithm>

namespace sf {

namespace {
// "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
constexpr RenderQuality kLevels[kQualityLevels] = {
    {0.5f, 0, false},     {0.6f, 0, false},   {0.7f, 512, false},
    {0.75f, 1024, false}, {0.9f, 1024, true}, {1.0f, 2048, true},
};
}  // namespace

RenderQuality QualitySettings(int level) {
    return kLevels[std::clamp(level, 0, kQualityLevels - 1)];
}

}  // namespace sf
