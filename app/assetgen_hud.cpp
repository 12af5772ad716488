// HUD and window pictures (see assetgen_hud.h). Each picture is a function from a pixel's
// centre to a colour, built from signed distances to simple shapes, and sampled 4 x 4 times
// per pixel so edges are smooth at phone sizes.
#include "app/assetgen_hud.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

struct Rgba {
    float r, g, b, a;
};

// Paints `top` over `under` by the top colour's alpha.
Rgba Over(Rgba under, Rgba top) {
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Rgba WithAlpha(Rgba c, float a) {
    return {c.r, c.g, c.b, c.a * std::clamp(a, 0.0f, 1.0f)};
}

// Coverage of a shape whose signed distance (negative inside) is `d`, in pixels.
float Inside(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float RoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           r;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float half) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - half;
}

using Shader = std::function<Rgba(float x, float y)>;

HudPicture Paint(const char* name, int w, int h, const Shader& shade) {
    HudPicture p{name, w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4))};
    constexpr int kSamples = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    Rgba c =
                        shade(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                              static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples);
                    // Premultiplied, so transparent samples do not darken the edge.
                    acc[0] += c.r * c.a, acc[1] += c.g * c.a, acc[2] += c.b * c.a, acc[3] += c.a;
                }
            uint8_t* px = &p.rgba[static_cast<size_t>((y * w + x) * 4)];
            float a = acc[3] / (kSamples * kSamples);
            for (int i = 0; i < 3; ++i)
                px[i] = static_cast<uint8_t>(
                    std::lround(std::clamp(a > 0 ? acc[i] / acc[3] : 0.0f, 0.0f, 1.0f) * 255));
            px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    return p;
}

const Rgba kClear{0, 0, 0, 0};
const Rgba kWhite{1, 1, 1, 1};
const Rgba kPanel{0.06f, 0.07f, 0.09f, 0.72f};
const Rgba kRim{0.85f, 0.88f, 0.92f, 0.85f};
const Rgba kCounter{0.27f, 0.52f, 0.95f, 1};
const Rgba kTerorist{0.95f, 0.6f, 0.2f, 1};
const Rgba kBombRed{0.9f, 0.2f, 0.15f, 1};
const Rgba kGold{1, 0.82f, 0.25f, 1};

// A banner across the top of the screen: a dark slab with slanted ends and coloured edges.
Shader Banner(float w, float h, Rgba left, Rgba right) {
    return [=](float x, float y) {
        // A trapezoid: the full width at the top edge of the screen, narrower at the bottom.
        float inset = h * 0.6f * y / h;
        float d = std::max({inset - x, x - (w - inset), -y, y - h});
        float inside = Inside(d);
        Rgba c = WithAlpha(kPanel, inside);
        // Each side's colour along the bottom edge, meeting under the clock plate.
        Rgba side = x < w / 2 ? left : right;
        c = Over(c, WithAlpha(side, inside * Inside(h - 5 - y)));
        float plate = RoundRect(x, y, w * 0.4f, 0, w * 0.6f, h - 8, 6);
        return Over(c, WithAlpha({0.02f, 0.02f, 0.03f, 0.8f}, Inside(plate)));
    };
}

Shader Disc(float size, Rgba fill, Rgba rim, float rimWidth) {
    return [=](float x, float y) {
        float r = size / 2 - 2;
        float d = Circle(x, y, size / 2, size / 2, r);
        Rgba c = WithAlpha(fill, Inside(d));
        return Over(c, WithAlpha(rim, Inside(std::fabs(d + rimWidth / 2) - rimWidth / 2)));
    };
}

// A weapon-slot button: a rounded panel with as many ticks as its number.
Shader Slot(float w, float h, int number) {
    return [=](float x, float y) {
        float d = RoundRect(x, y, 2, 2, w - 2, h - 2, 10);
        Rgba c = WithAlpha(kPanel, Inside(d));
        c = Over(c, WithAlpha(kRim, Inside(std::fabs(d + 1.5f) - 1.5f)));
        for (int i = 0; i < number; ++i) {
            float tx = 14 + static_cast<float>(i) * 9;
            c = Over(c, WithAlpha(kWhite, Inside(Segment(x, y, tx, 12, tx, h - 12, 2.5f)) * 0.8f));
        }
        return c;
    };
}

}  // namespace

std::vector<HudPicture> MakeHudPictures() {
    std::vector<HudPicture> out;
    out.push_back(Paint("hud_white", 8, 8, [](float, float) { return kWhite; }));
    out.push_back(Paint("fade", 8, 8, [](float, float) { return Rgba{0, 0, 0, 1}; }));
    // The flashbang's white-out: full white in the middle, a touch of warmth at the edges.
    out.push_back(Paint("flash_white", 128, 128, [](float x, float y) {
        float r = std::hypot(x - 64, y - 64) / 90;
        return Rgba{1, 1, 1 - 0.08f * std::min(1.0f, r * r), 1};
    }));
    // Damage direction: a red arc, strongest in its middle.
    out.push_back(Paint("hud_hit_marker", 128, 32, [](float x, float y) {
        float d = std::fabs(Circle(x, y, 64, 150, 130)) - 7;
        float fade = 1 - std::fabs(x - 64) / 64;
        return WithAlpha({0.95f, 0.12f, 0.1f, 1}, Inside(d) * fade * fade * 1.3f);
    }));
    out.push_back(Paint("hud_round_banner", 520, 57, Banner(520, 57, kCounter, kTerorist)));
    out.push_back(Paint("hud_round_ffa", 520, 57, Banner(520, 57, kGold, kGold)));
    out.push_back(Paint("hud_round_bomb", 520, 57, Banner(520, 57, kBombRed, kBombRed)));
    // Progress bars: a white fill (tinted by the HUD) with a light top edge, and its frame.
    out.push_back(Paint("hud_bar_fill", 256, 16, [](float x, float y) {
        float d = RoundRect(x, y, 1, 1, 255, 15, 4);
        float shine = y < 6 ? 1.0f : 0.85f;
        return WithAlpha({shine, shine, shine, 1}, Inside(d));
    }));
    out.push_back(Paint("hud_bar_frame", 256, 16, [](float x, float y) {
        float d = RoundRect(x, y, 1, 1, 255, 15, 5);
        Rgba c = WithAlpha({0, 0, 0, 0.45f}, Inside(d));
        return Over(c, WithAlpha(kRim, Inside(std::fabs(d + 1) - 1)));
    }));
    out.push_back(Paint("hud_button_round", 128, 128, Disc(128, kPanel, kRim, 3)));
    out.push_back(Paint("hud_button_bomb_back", 128, 128,
                        Disc(128, {0.2f, 0.04f, 0.03f, 0.75f}, kBombRed, 5)));
    for (int i = 1; i <= 3; ++i) {
        std::string name = "hud_slot_" + std::to_string(i);
        out.push_back(Paint(name.c_str(), 160, 64, Slot(160, 64, i)));
    }
    // Inspect: a magnifying glass.
    out.push_back(Paint("icon_look", 64, 64, [](float x, float y) {
        float ring = std::fabs(Circle(x, y, 27, 27, 16)) - 3.5f;
        float handle = Segment(x, y, 39, 39, 55, 55, 5);
        Rgba c = WithAlpha({0.7f, 0.85f, 1, 0.35f}, Inside(Circle(x, y, 27, 27, 14)));
        return Over(c, WithAlpha(kWhite, Inside(std::min(ring, handle))));
    }));
    // The round clock.
    out.push_back(Paint("hud_time", 64, 64, [](float x, float y) {
        float ring = std::fabs(Circle(x, y, 32, 32, 24)) - 3;
        float hands =
            std::min(Segment(x, y, 32, 32, 32, 16, 2.5f), Segment(x, y, 32, 32, 44, 38, 2.5f));
        return WithAlpha(kWhite, Inside(std::min(ring, hands)));
    }));
    // The loading spinner: twelve dots fading round the circle (the screen turns it).
    out.push_back(Paint("spinner", 128, 128, [](float x, float y) {
        Rgba c = kClear;
        for (int i = 0; i < 12; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / 12;
            float d = Circle(x, y, 64 + std::sin(a) * 46, 64 - std::cos(a) * 46, 9);
            c = Over(c, WithAlpha(kWhite, Inside(d) * (1 - static_cast<float>(i) / 13)));
        }
        return c;
    }));
    // A bullet hole: a dark core with a soft, ragged rim.
    out.push_back(Paint("bullet_hole", 64, 64, [](float x, float y) {
        float a = std::atan2(y - 32, x - 32);
        float ragged = 2.5f * std::sin(a * 7) + 1.5f * std::sin(a * 13 + 1);
        float rim = Circle(x, y, 32, 32, 20 + ragged);
        Rgba c = WithAlpha({0.18f, 0.16f, 0.14f, 0.7f}, Inside(rim / 4));
        return Over(c, WithAlpha({0.02f, 0.02f, 0.02f, 1}, Inside(Circle(x, y, 32, 32, 9))));
    }));
    // A muzzle flash seen down the barrel: a hot core and six flames.
    out.push_back(Paint("muzzle_flash", 128, 128, [](float x, float y) {
        float a = std::atan2(y - 64, x - 64), r = std::hypot(x - 64, y - 64);
        float petals = 30 + 28 * std::pow(std::fabs(std::cos(a * 3)), 3.0f);
        float t = std::clamp(1 - r / petals, 0.0f, 1.0f);
        Rgba c = WithAlpha({1, 0.55f, 0.12f, 1}, t * 1.6f);
        return Over(c, WithAlpha({1, 0.95f, 0.7f, 1}, std::clamp(1 - r / 16, 0.0f, 1.0f)));
    }));
    return out;
}

}  // namespace assetgen
