// Implemented by a component that sets bones after the clips were evaluated this frame (aim
// offsets of the spine, a head that follows the camera). Called every frame while enabled.
#pragma once

namespace sf {

class BoneOverride {
public:
    virtual ~BoneOverride() = default;
    virtual void OnBonesEvaluated() = 0;
};

}  // namespace sf
