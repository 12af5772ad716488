// The glyph atlas both UI toolkits draw text from: font families (DejaVu Sans by default) baked
// at every pixel size a style asks for, with Latin (Turkish included), Cyrillic, Arabic and
// general punctuation. A size not baked yet draws with the nearest baked one, scaled, until
// the next Update() adds it to the atlas; the atlas picture is an sf::Texture.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gui/GuiStyle.h"
#include "platform/render/Texture.h"

struct ImFont;
struct ImFontAtlas;

namespace sf {

class TextLayoutCache;

struct FontFace {
    ImFont* font = nullptr;
    float size = 0;   // the pixel size asked for
    float scale = 1;  // from the baked size to `size`
};

class Fonts {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";
    // The HUD's kill words: heavy, drawn large, with a slanted form for the outlined copy.
    static constexpr const char* kKillFamily = "HUD Kill";
    // The HUD's ammunition counters: small and bold, every character one width so a counter
    // that ticks down does not shift.
    static constexpr const char* kAmmoFamily = "HUD Ammo";

    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Files of a family's four faces; a face not given, or whose file is missing, falls back to
    // the regular one, then to the default family.
    void RegisterFamily(const std::string& family, const std::string& regular,
                        const std::string& bold = {}, const std::string& italic = {},
                        const std::string& boldItalic = {});
    bool HasFamily(const std::string& family) const { return families_.count(family) != 0; }

    FontFace Get(const std::string& family, FontStyle style, float size);
    // Bakes the sizes asked for since the last call; true when the atlas changed. Deferred
    // while the atlas is in use by a GUI frame.
    bool Update();
    bool pending() const { return !requests_.empty(); }

    std::shared_ptr<Texture> texture() const { return texture_; }
    ImFontAtlas* atlas() const { return atlas_.get(); }
    // Counts atlas builds: glyphs and their places in the picture change with each.
    uint64_t generation() const { return generation_; }
    // Laid-out texts drawn with these fonts, kept between frames.
    TextLayoutCache& layouts() { return *layouts_; }

private:
    using Key = std::tuple<std::string, int, int>;  // family, face, pixel size
    struct Family {
        std::string files[4];
    };
    const std::vector<char>* LoadFile(const std::string& path);
    ImFont* Bake(const Key& key);
    void Upload();

    std::unique_ptr<ImFontAtlas> atlas_;
    std::shared_ptr<Texture> texture_;
    std::map<std::string, Family> families_;
    std::map<std::string, std::vector<char>> files_;
    std::map<Key, ImFont*> baked_;
    std::vector<Key> requests_;
    ImFont* fallback_ = nullptr;
    uint64_t generation_ = 0;
    std::unique_ptr<TextLayoutCache> layouts_;
};

}  // namespace sf
