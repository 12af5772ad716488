// The window skin pictures (see AssetgenGuiSkin.h). Every shape is a signed distance to a
// rounded rectangle or a line, turned into coverage over one pixel, so edges are smooth at
// any size without supersampling. Colours follow the game's palette: dark blue-grey glass for
// panels, the HUD yellow for highlights and the scoreboard red for the close button.
#include "app/AssetgenGuiSkin.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

namespace {

struct Colour {
    float r, g, b, a;
};

Colour Lerp(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Distance from (x, y) to the edge of a rounded rectangle; negative inside.
float RoundedBox(float x, float y, float left, float top, float right, float bottom, float radius) {
    float cx = (left + right) / 2, cy = (top + bottom) / 2;
    float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Segment(float x, float y, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0, dy = y1 - y0;
    float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Pixels are kept with their colour premultiplied by alpha, so laying one over another is a
// single multiply-add; they are divided back out when written.
class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Colour{0, 0, 0, 0}) {}

    // Lays `colour(x, y)` over the picture where `distance(x, y)` is inside.
    template <class Distance, class Paint>
    void Layer(Distance distance, Paint colour) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                float cover = Coverage(distance(fx, fy));
                if (cover <= 0) continue;
                Colour c = colour(fx, fy);
                float a = c.a * cover, keep = 1 - a;
                Colour& d = px_[static_cast<size_t>(y * w_ + x)];
                d = {c.r * a + d.r * keep, c.g * a + d.g * keep, c.b * a + d.b * keep,
                     a + d.a * keep};
            }
    }

    bool Write(const std::filesystem::path& path) const {
        std::vector<uint8_t> bytes;
        bytes.reserve(px_.size() * 4);
        auto byte = [](float v) {
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        for (const Colour& c : px_) {
            float unpremultiply = c.a > 0 ? 1 / c.a : 0;
            for (float v : {c.r * unpremultiply, c.g * unpremultiply, c.b * unpremultiply, c.a})
                bytes.push_back(byte(v));
        }
        return stbi_write_png(path.string().c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
    }

private:
    int w_, h_;
    std::vector<Colour> px_;
};

// A rounded panel: a vertical gradient from `top` to `bottom`, a one-pixel rim and a faint
// highlight line just inside the upper edge.
struct PanelLook {
    float radius;
    Colour top, bottom, rim;
    float highlight;  // alpha of the inner top line
};

Picture Panel(int size, const PanelLook& look) {
    Picture p(size, size);
    const float s = static_cast<float>(size);
    auto shape = [&](float inset) {
        return [=](float x, float y) {
            return RoundedBox(x, y, inset, inset, s - inset, s - inset, look.radius - inset);
        };
    };
    // The rim is a ring, so a see-through fill does not show it from underneath.
    p.Layer([&](float x, float y) { return std::max(shape(0)(x, y), -shape(1)(x, y)); },
            [&](float, float) { return look.rim; });
    p.Layer(shape(1), [&](float, float y) { return Lerp(look.top, look.bottom, y / s); });
    if (look.highlight > 0)
        p.Layer(
            [&](float x, float y) { return std::max(shape(1)(x, y), std::abs(y - 2.5f) - 0.5f); },
            [&](float, float) {
                return Colour{1, 1, 1, look.highlight};
            });
    return p;
}

// The close button: a red disc with a white cross; the hover form is brighter with a ring.
Picture CloseIcon(bool hover) {
    const int w = 28, h = 29;
    Picture p(w, h);
    const float cx = 14, cy = 14.5f, r = 11.5f;
    Colour red = hover ? Colour{0.95f, 0.42f, 0.45f, 1} : Colour{0.80f, 0.30f, 0.34f, 1};
    Colour deep = hover ? Colour{0.78f, 0.24f, 0.28f, 1} : Colour{0.58f, 0.17f, 0.21f, 1};
    auto disc = [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
    if (hover)
        p.Layer([=](float x, float y) { return std::hypot(x - cx, y - cy) - (r + 1.8f); },
                [](float, float) {
                    return Colour{1, 0.91f, 0.36f, 1};
                });
    p.Layer(disc, [=](float, float y) { return Lerp(red, deep, (y - cy + r) / (2 * r)); });
    const float arm = 4.6f, width = hover ? 2.6f : 2.3f;
    p.Layer(
        [=](float x, float y) {
            float d = std::min(Segment(x, y, cx - arm, cy - arm, cx + arm, cy + arm),
                               Segment(x, y, cx - arm, cy + arm, cx + arm, cy - arm));
            return d - width / 2;
        },
        [](float, float) {
            return Colour{1, 1, 1, 1};
        });
    return p;
}

Picture SliderThumb() {
    Picture p(20, 20);
    p.Layer([](float x, float y) { return std::hypot(x - 10, y - 10) - 8.5f; },
            [](float, float y) {
                return Lerp(Colour{1, 0.93f, 0.5f, 1}, Colour{0.93f, 0.75f, 0.2f, 1}, y / 20);
            });
    p.Layer([](float x, float y) { return std::abs(std::hypot(x - 10, y - 10) - 8.5f) - 0.5f; },
            [](float, float) {
                return Colour{0.35f, 0.27f, 0.05f, 0.8f};
            });
    return p;
}

}  // namespace

void WriteGuiSkinPictures(const std::filesystem::path& folder, int& written, int& failed) {
    std::filesystem::create_directories(folder);
    const Colour slate{0.22f, 0.27f, 0.35f, 1}, slateDeep{0.14f, 0.17f, 0.23f, 1};
    struct Named {
        std::string name;
        Picture picture;
    };
    std::vector<Named> pictures;
    // Windows: dark glass, see-through enough to keep the match visible behind.
    pictures.push_back({"gui_window", Panel(48, {12,
                                                 {0.09f, 0.11f, 0.16f, 0.9f},
                                                 {0.05f, 0.06f, 0.09f, 0.9f},
                                                 {0.45f, 0.55f, 0.7f, 0.55f},
                                                 0.12f})});
    pictures.push_back({"gui_box", Panel(32, {7,
                                              {0.04f, 0.05f, 0.08f, 0.62f},
                                              {0.02f, 0.03f, 0.05f, 0.62f},
                                              {0.6f, 0.68f, 0.8f, 0.28f},
                                              0})});
    pictures.push_back(
        {"gui_button", Panel(32, {7, slate, slateDeep, {0.5f, 0.58f, 0.7f, 0.7f}, 0.18f})});
    pictures.push_back(
        {"gui_button_hover",
         Panel(
             32,
             {7, {0.3f, 0.37f, 0.47f, 1}, {0.2f, 0.24f, 0.32f, 1}, {1, 0.91f, 0.36f, 1}, 0.22f})});
    pictures.push_back(
        {"gui_button_active",
         Panel(32,
               {7, {0.1f, 0.12f, 0.17f, 1}, {0.16f, 0.2f, 0.27f, 1}, {1, 0.91f, 0.36f, 0.8f}, 0})});
    pictures.push_back({"gui_field", Panel(32, {5,
                                                {0.02f, 0.03f, 0.05f, 0.85f},
                                                {0.06f, 0.07f, 0.1f, 0.85f},
                                                {0.45f, 0.52f, 0.62f, 0.8f},
                                                0})});
    pictures.push_back({"gui_scroll", Panel(32, {6,
                                                 {0.0f, 0.0f, 0.02f, 0.4f},
                                                 {0.0f, 0.0f, 0.02f, 0.4f},
                                                 {0.4f, 0.46f, 0.56f, 0.35f},
                                                 0})});
    pictures.push_back({"gui_slider", Panel(24, {5,
                                                 {0.03f, 0.04f, 0.06f, 0.9f},
                                                 {0.1f, 0.12f, 0.16f, 0.9f},
                                                 {0.45f, 0.52f, 0.62f, 0.7f},
                                                 0})});
    pictures.push_back({"gui_thumb", SliderThumb()});
    pictures.push_back({"gui_close", CloseIcon(false)});
    pictures.push_back({"gui_close_hover", CloseIcon(true)});
    for (const Named& p : pictures)
        (p.picture.Write(folder / (p.name + ".png")) ? written : failed)++;
}

}  // namespace assetgen
