// Screen-space canvas (see UiCanvas.h).
#include "platform/ui/UiCanvas.h"

#include <cmath>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

namespace sf {

namespace {
// Works out a canvas's scale and size from the Ui service's screen, or from 1000 by 562 without
// one, and keeps the canvas registered with Ui from Awake to OnDestroy.
Vec2 Screen(const Component& c) {
    Ui* ui = c.context().GetService<Ui>();
    return ui ? ui->canvas().size() : Vec2(1000, 562);
}
}  // namespace

float UiCanvas::scale() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1;
    Vec2 screen = Screen(*this);
    float w = std::log2(screen.x / referenceResolution.x),
          h = std::log2(screen.y / referenceResolution.y);
    // Blends the exponents, not the ratios. A reference of 800 by 600 on a 1600 by 600 screen
    // gives w = 1 and h = 0: match 0 scales by 2, match 1 by 1, and 0.5 by about 1.41.
    return std::pow(2.0f, w + (h - w) * Mathf::Clamp01(matchWidthOrHeight));
}

Vec2 UiCanvas::size() const {
    return Screen(*this) / scale();
}

void UiCanvas::Awake() {
    if (!node()->GetComponent<RectTransform>()) {
        auto* rt = node()->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
    }
    if (Ui* ui = context().GetService<Ui>()) ui->Register(this);
}

void UiCanvas::OnDestroy() {
    if (Ui* ui = context().GetService<Ui>()) ui->Unregister(this);
}

}  // namespace sf
