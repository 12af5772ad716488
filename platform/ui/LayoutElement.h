// Sizes an element asks of the layout groups above it, and the fitter that sizes an element to
// what its content prefers.
#pragma once

#include "platform/engine/Component.h"

namespace sf {

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1, preferredHeight = -1;  // -1: not set
    float flexibleWidth = 0, flexibleHeight = 0;
};

class ContentSizeFitter : public Component {
public:
    enum class Fit { Unconstrained, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;
};

}  // namespace sf
