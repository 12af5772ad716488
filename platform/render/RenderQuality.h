// What each graphics quality level of the screen (lowest first) asks of the 3D picture: the
// share of the logical size the scene is drawn at before it is stretched over it, and the sun's
// shadow map. Phones start on the middle level, so that one has to hold 60 frames a second on
// a modest GPU.
#pragma once

namespace sf {

struct RenderQuality {
    float renderScale = 1;     // 0.5 .. 1 of the logical width and height
    int shadowMapSize = 0;     // texels along a side; 0: no shadows
    bool softShadows = false;  // four filtered taps instead of one
};

// Levels outside the table take the nearest end.
RenderQuality QualitySettings(int level);
inline constexpr int kQualityLevels = 6;

}  // namespace sf
