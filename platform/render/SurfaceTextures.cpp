// Surface texture drawing (see SurfaceTextures.h). Every pattern is periodic over the tile:
// noise lattices wrap at a divisor of the size, stripes and grids repeat a whole number of
// times, so the tiles meet without seams.
#include "platform/render/SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "platform/render/Renderer.h"

namespace sf {

namespace {

// Paints square RGBA tiles from hashed noise. Kinds maps a name to its painter, Pixels has Paint
// run that painter over the tile and caches the bytes, and Get wraps them in a texture kept in the
// renderer's library. Painters depend only on position and fixed seeds, so a kind comes out the
// same each time. A new kind needs a painter and a row in Kinds.
constexpr int N = SurfaceTextures::kSize;
constexpr float kTau = 6.2831853f;

// Unsigned arithmetic wraps on overflow, where signed would be undefined. The shifts fold high
// bits into the low 16 that Lattice keeps.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Lattice(int x, int y, int period, uint32_t seed) {
    // % keeps the sign, hence the second step: with period 4, -1 becomes 3 and 4 becomes 0, so the
    // cell past the edge is the first one again.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) &
                              0xFFFF) /
           65535.0f;
}

// Smooth value noise in 0..1 over a lattice of `period` cells across the tile.
float Noise(float u, float v, int period, uint32_t seed) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Eases the fraction so the slope is 0 at lattice points and no creases show along cell
    // borders; 0.25 becomes about 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves from `period` up, each twice as fine and half as strong; 0..1.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, w = 1;
    for (int o = 0; o < octaves; ++o) {
        // Doubling keeps the period whole, so finer octaves wrap too, and the shifted seed keeps
        // them from repeating the same pattern. Period 4 with three octaves uses 4, 8 and 16 cells
        // at weights 1, 0.5 and 0.25.
        sum += Noise(u, v, period << o, seed + static_cast<uint32_t>(o) * 101u) * w;
        weight += w;
        w *= 0.5f;
    }
    // Dividing by the total weight, 1.75 for three octaves, brings the sum back to 0..1. At least
    // one octave is needed, or this is 0 / 0.
    return sum / weight;
}

// Eases from 0 at e0 to 1 at e1 and stays flat outside; the two edges must differ, as their
// difference is the divisor.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Distance (in cells) to the nearest grid line of a grid of `cells` across, 0 on the line.
float GridDistance(float t, int cells) {
    float f = t * static_cast<float>(cells);
    f -= std::floor(f);
    // With 4 cells, t = 0.3 lies at 1.2 cells, 0.2 from the line; t = 0.2 lies at 0.8, also 0.2
    // away.
    return std::min(f, 1 - f);
}

struct Rgb {
    float r, g, b;
};

Rgb Grey(float v) {
    return {v, v, v};
}

Rgb Sand(float u, float v) {
    // Six whole waves along v meet at the tile's edge; the noise only bends their phase, and being
    // periodic it keeps that match.
    float ripple = std::sin((v * 6 + Fbm(u, v, 4, 3, 11) * 1.5f) * kTau) * 0.5f + 0.5f;
    float grain = Noise(u, v, 128, 12);
    float n = 0.8f + ripple * 0.08f + (Fbm(u, v, 8, 3, 13) - 0.5f) * 0.12f + (grain - 0.5f) * 0.1f;
    return {n * 1.02f, n, n * 0.96f};
}

Rgb Plaster(float u, float v) {
    float blotch = Fbm(u, v, 4, 4, 21);
    float speck = Noise(u, v, 128, 22);
    float n = 0.86f + (blotch - 0.5f) * 0.16f + (speck - 0.5f) * 0.06f;
    return Grey(n);
}

Rgb Concrete(float u, float v) {
    float base = Fbm(u, v, 8, 4, 31);
    float pores = Noise(u, v, 64, 32) > 0.9f ? -0.12f : 0.0f;
    // One cell puts the line on the tile's border, so neighbouring tiles each draw half of the
    // joint.
    float seam = GridDistance(u, 1) < 0.006f || GridDistance(v, 1) < 0.006f ? -0.18f : 0.0f;
    return Grey(0.8f + (base - 0.5f) * 0.22f + pores + seam);
}

Rgb Brick(float u, float v) {
    const int rows = 8, perRow = 4;
    float row = v * rows;
    int r = static_cast<int>(std::floor(row));
    // Odd rows move by half a brick, 0.125 of the tile. The number of rows must stay even for the
    // alternation to carry on into the next tile.
    float shift = (r % 2) ? 0.5f / perRow : 0.0f;
    float col = (u + shift) * perRow;
    int c = static_cast<int>(std::floor(col));
    float fx = col - std::floor(col), fy = row - std::floor(row);
    float mortar = std::min({fx * perRow * 2, (1 - fx) * perRow * 2, fy * 2.5f, (1 - fy) * 2.5f});
    // In a shifted row u = 0.95 falls in column 4, which wraps to 0, so a brick cut by the tile's
    // edge has one tone on both sides.
    float tone = Lattice(c % perRow, r, 64, 41) * 0.24f;
    float surface = Fbm(u, v, 16, 3, 42) * 0.14f;
    if (mortar < 0.12f) return Grey(0.95f + surface * 0.3f);
    float n = 0.62f + tone + surface;
    return {n, n * 0.95f, n * 0.92f};
}

Rgb Wood(float u, float v) {
    const int planks = 4;
    float p = u * planks;
    int k = static_cast<int>(std::floor(p));
    float fx = p - static_cast<float>(k);
    // The plank number goes into the seed, so neighbouring boards get different grain.
    float warp = Fbm(u, v, 4, 3, 51 + static_cast<uint32_t>(k));
    float grain = std::sin((fx * 9 + warp * 4 + v * 2) * kTau) * 0.5f + 0.5f;
    float n =
        0.74f + grain * 0.12f + Lattice(k, 0, 64, 52) * 0.1f + (Noise(u, v, 64, 53) - 0.5f) * 0.05f;
    if (fx < 0.03f || fx > 0.97f) n *= 0.55f;
    // Ends of the boards, staggered from plank to plank.
    float end = v + static_cast<float>(k) * 0.37f;
    // Plank 1 ends where v + 0.37 is whole, at v = 0.63, and plank 2 at v = 0.26.
    if (GridDistance(end, 1) < 0.006f) n *= 0.6f;
    return {n, n * 0.92f, n * 0.84f};
}

Rgb Metal(float u, float v) {
    float brushed = Noise(u * 0.0625f, v, 256, 61) * 0.5f + Noise(u, v, 32, 62) * 0.5f;
    float n = 0.78f + (brushed - 0.5f) * 0.14f;
    // A panel seam and rivets along it.
    float seam = GridDistance(v, 2);
    if (seam < 0.008f) n -= 0.25f;
    float rx = GridDistance(u, 8), ry = GridDistance(v, 2);
    // The factors turn cell distances back into tile units, so rivets come out round. GridDistance
    // is the same on both sides of a line, which puts a rivet 0.03 above and below the seam at
    // every eighth of u.
    float rivet =
        std::sqrt((rx * 0.125f) * (rx * 0.125f) + (ry * 0.5f - 0.03f) * (ry * 0.5f - 0.03f));
    if (rivet < 0.012f) n += 0.12f;
    return {n * 0.98f, n, n * 1.03f};
}

Rgb Tiles(float u, float v) {
    const int cells = 4;
    float grout = std::min(GridDistance(u, cells), GridDistance(v, cells));
    if (grout < 0.04f) return Grey(0.66f);
    int tx = static_cast<int>(u * cells), ty = static_cast<int>(v * cells);
    float tone = Lattice(tx, ty, 64, 71) * 0.08f;
    float glaze = Fbm(u, v, 16, 2, 72) * 0.06f;
    // Darkens the rim next to the grout: brightness is 0.9 of full at distance 0.04 and full from
    // 0.1 on.
    float bevel = Smooth(0.04f, 0.1f, grout);
    return Grey((0.82f + tone + glaze) * (0.9f + 0.1f * bevel));
}

Rgb Grass(float u, float v) {
    float clumps = Fbm(u, v, 8, 3, 81);
    float blades = Noise(u, v * 0.25f, 128, 82);
    float n = 0.7f + (clumps - 0.5f) * 0.3f + (blades - 0.5f) * 0.22f;
    float dry = Smooth(0.6f, 0.8f, Fbm(u, v, 4, 2, 83)) * 0.12f;
    return {n + dry, n + dry * 0.6f, n * 0.85f};
}

Rgb Snow(float u, float v) {
    float drift = Fbm(u, v, 4, 4, 91);
    float sparkle = Noise(u, v, 128, 92) > 0.93f ? 0.06f : 0.0f;
    float n = 0.9f + (drift - 0.5f) * 0.12f + sparkle;
    return {n * 0.98f, n * 0.99f, n * 1.02f};
}

Rgb Water(float u, float v) {
    // Caustic threads: where two wrapped noise fields cross their middle value.
    float a = std::abs(Fbm(u, v, 4, 3, 101) - 0.5f), b = std::abs(Fbm(u, v, 8, 2, 102) - 0.5f);
    // On a crossing the distance is 0 and n reaches 1; from 0.06 away the thread is gone and n is
    // 0.78.
    float lines = 1 - Smooth(0.0f, 0.06f, std::min(a, b));
    float n = 0.78f + lines * 0.22f;
    return {n * 0.96f, n, n};
}

using Painter = Rgb (*)(float, float);

const std::vector<std::pair<std::string, Painter>>& Kinds() {
    static const std::vector<std::pair<std::string, Painter>> kinds = {
        {"sand", Sand}, {"plaster", Plaster}, {"concrete", Concrete}, {"brick", Brick},
        {"wood", Wood}, {"metal", Metal},     {"tiles", Tiles},       {"grass", Grass},
        {"snow", Snow}, {"water", Water}};
    return kinds;
}

std::vector<uint8_t> Paint(Painter painter) {
    std::vector<uint8_t> out(static_cast<size_t>(N) * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Samples at texel centres, so u and v stay strictly between 0 and 1 and the painters'
            // cell indices stay in range.
            Rgb c = painter((static_cast<float>(x) + 0.5f) / N, (static_cast<float>(y) + 0.5f) / N);
            size_t i = (static_cast<size_t>(y) * N + static_cast<size_t>(x)) * 4;
            // Clamped first because painters can exceed 1, as snow's blue does, and converting a
            // float outside the byte's range is undefined. Adding 0.5 rounds to nearest: 0.5
            // becomes 128.
            out[i] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            out[i + 1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            out[i + 2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            out[i + 3] = 255;
        }
    return out;
}

}  // namespace

const std::vector<std::string>& SurfaceTextures::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, painter] : Kinds())
            n.push_back(name);
        return n;
    }();
    return names;
}

bool SurfaceTextures::Exists(const std::string& name) {
    const auto& n = Names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

const std::vector<uint8_t>& SurfaceTextures::Pixels(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::vector<uint8_t>> drawn;
    static const std::vector<uint8_t> none;
    // Held while painting too, so two threads asking for the same kind do not both draw it.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = drawn.find(name);
    if (it != drawn.end()) return it->second;
    // The returned reference outlives the lock: map entries stay put when others are added, and
    // none is erased here. An unknown name gets the shared empty vector and is not cached.
    for (const auto& [kind, painter] : Kinds())
        if (kind == name) return drawn.emplace(name, Paint(painter)).first->second;
    return none;
}

std::shared_ptr<Texture> SurfaceTextures::Get(Renderer& renderer, const std::string& name) {
    // Must come first: for an unknown name Pixels is empty, and Create would be handed no pixels
    // for an N by N texture.
    if (!Exists(name)) return nullptr;
    std::string key = "surfaces/" + name;
    // A texture already registered under this key wins over the painted one.
    if (auto t = renderer.FindTexture(key)) return t;
    auto t = Texture::Create(key, N, N, Pixels(name).data());
    t->mipmaps = true;
    renderer.AddTexture(t);
    return t;
}

}  // namespace sf
