// Glyph atlas (see Fonts.h).
#include "platform/gui/Fonts.h"

#include "platform/gui/TextLayoutCache.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sf {

namespace {

// Latin-1 and Latin Extended-A (Turkish ğ, ı, ş, İ), Cyrillic, Arabic with its presentation
// forms, general punctuation and currency signs.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x024F, 0x0400, 0x04FF, 0x0600, 0x06FF, 0x2000, 0x206F,
    0x20A0, 0x20CF, 0xFB50, 0xFDFF, 0xFE70, 0xFEFF, 0,
};

// Also stands in for a requested size that is zero, negative or NaN, see Get().
constexpr int kDefaultSize = 14;
// Get() clamps to these limits before baking and makes up the rest by scaling: a request for 1000
// px bakes 200 px and draws it at scale 5.
constexpr int kMinSize = 4;
constexpr int kMaxSize = 200;

}  // namespace

// The families come first because Bake() looks files up in them. Upload() then builds the picture,
// so Get() has a loaded fallback_ to hand out from the start.
Fonts::Fonts()
    : atlas_(std::make_unique<ImFontAtlas>()), layouts_(std::make_unique<TextLayoutCache>()) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    RegisterFamily(kDefaultFamily, dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf",
                   dir + "DejaVuSans-Oblique.ttf", dir + "DejaVuSans-BoldOblique.ttf");
    RegisterFamily(kKillFamily, dir + "DejaVuSans-Bold.ttf", dir + "DejaVuSans-Bold.ttf",
                   dir + "DejaVuSans-BoldOblique.ttf", dir + "DejaVuSans-BoldOblique.ttf");
    RegisterFamily(kAmmoFamily, dir + "DejaVuSansMono-Bold.ttf", dir + "DejaVuSansMono-Bold.ttf",
                   dir + "DejaVuSansMono-BoldOblique.ttf", dir + "DejaVuSansMono-BoldOblique.ttf");
    fallback_ = Bake({kDefaultFamily, 0, kDefaultSize});
    Upload();
}

Fonts::~Fonts() = default;

// A face without a path takes the regular file, except bold italic, which prefers the bold one.
// The index into files is the number Bake() receives from the style, so the order regular, bold,
// italic, bold italic must match FontStyle.
void Fonts::RegisterFamily(const std::string& family, const std::string& regular,
                           const std::string& bold, const std::string& italic,
                           const std::string& boldItalic) {
    Family f;
    f.files[0] = regular;
    f.files[1] = bold.empty() ? regular : bold;
    f.files[2] = italic.empty() ? regular : italic;
    f.files[3] = boldItalic.empty() ? f.files[1] : boldItalic;
    families_[family] = f;
}

// A file that can't be read is remembered as an empty vector, so the disk is tried once per path.
// The returned pointer stays good while files_ grows, because std::map does not move its nodes;
// the atlas reads these bytes again at each build.
const std::vector<char>* Fonts::LoadFile(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.empty() ? nullptr : &it->second;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto& stored = files_[path] = std::move(bytes);
    return stored.empty() ? nullptr : &stored;
}

// Tries the face's file, the family's regular file, the default family's regular file, then
// ImGui's own font. The result is stored whichever one it was, so a key adds one font to the atlas
// at most. Its glyphs can be drawn after the next Upload().
ImFont* Fonts::Bake(const Key& key) {
    auto found = baked_.find(key);
    if (found != baked_.end()) return found->second;
    const auto& [family, face, size] = key;
    ImFont* font = nullptr;
    auto fam = families_.find(family);
    const std::vector<char>* bytes = nullptr;
    if (fam != families_.end()) {
        bytes = LoadFile(fam->second.files[face]);
        if (!bytes) bytes = LoadFile(fam->second.files[0]);
    }
    auto fallbackFamily = families_.find(kDefaultFamily);
    if (!bytes && fallbackFamily != families_.end())
        bytes = LoadFile(fallbackFamily->second.files[0]);
    if (bytes) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the bytes stay in files_
        config.OversampleH = 1;
        config.PixelSnapH = true;
        font = atlas_->AddFontFromMemoryTTF(const_cast<char*>(bytes->data()),
                                            static_cast<int>(bytes->size()),
                                            static_cast<float>(size), &config, kGlyphRanges);
    }
    if (!font) {
        // No font file: ImGui's built-in bitmap font keeps text readable (Latin only).
        ImFontConfig config;
        config.SizePixels = static_cast<float>(size);
        font = atlas_->AddFontDefault(&config);
    }
    baked_[key] = font;
    return font;
}

FontFace Fonts::Get(const std::string& family, FontStyle style, float size) {
    // Written as a negation so that NaN is caught too.
    if (!(size > 0)) size = kDefaultSize;
    // Bakes whole pixels and leaves the remainder to the scale: 13.6 bakes 14 px and draws at
    // about 0.97.
    int px = std::clamp(static_cast<int>(std::lround(size)), kMinSize, kMaxSize);
    std::string fam = families_.count(family) ? family : std::string(kDefaultFamily);
    Key key{fam, static_cast<int>(style), px};
    auto it = baked_.find(key);
    if (it != baked_.end() && it->second->IsLoaded()) return {it->second, size, size / px};
    // Many texts ask for the same key before the next Update(); one request is enough.
    if (std::find(requests_.begin(), requests_.end(), key) == requests_.end())
        requests_.push_back(key);
    // Until it is baked: the nearest baked size of the same face, else the default font.
    ImFont* best = nullptr;
    for (const auto& [k, font] : baked_) {
        if (std::get<0>(k) != fam || std::get<1>(k) != static_cast<int>(style) || !font->IsLoaded())
            continue;
        // The keys are sorted by size and a tie keeps the first, so the smaller font wins: for 20
        // px, 18 is chosen over 22.
        if (!best || std::abs(font->FontSize - px) < std::abs(best->FontSize - px)) best = font;
    }
    if (!best) best = fallback_;
    return {best, size, size / best->FontSize};
}

// The layout cache is told of a new frame even when nothing is to be baked. ImGui locks the atlas
// from NewFrame on, so requests made during a pass wait here for the next call.
bool Fonts::Update() {
    layouts_->NextFrame();
    if (requests_.empty() || atlas_->Locked) return false;
    for (const Key& key : requests_)
        Bake(key);
    requests_.clear();
    Upload();
    return true;
}

// Rebuilds the whole atlas, which moves glyphs already in it; the raised generation_ tells holders
// of old texture coordinates.
void Fonts::Upload() {
    atlas_->ClearTexData();
    atlas_->Build();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas_->GetTexDataAsAlpha8(&pixels, &w, &h);
    // A new texture object: draw lists made before the rebuild keep the old picture and UVs.
    // Glyphs are white with their coverage as alpha; the atlas's own copy is only needed
    // while building.
    texture_ = Texture::CreateCoverage("gui-font-atlas", w, h, pixels);
    atlas_->ClearTexData();
    atlas_->SetTexID(static_cast<ImTextureID>(texture_.get()));
    ++generation_;
}

}  // namespace sf
