// PNG through stb (see ImageFile.h). libstb carries the implementations.
#include "platform/render/ImageFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>

namespace sf {

namespace {
// Converts between PNG bytes and pixels wholly in memory. Decoding checks the input length, then
// the header, and only then decodes, handing RGBA pixels to Texture::Create; each refusal goes
// through one helper that fills the optional error. Encoding lets stb push its output into a
// string through a callback.
constexpr int kMaxSide = 8192;

// stb may call this more than once for one picture, so it appends.
void Collect(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}
}  // namespace

std::shared_ptr<Texture> DecodePng(const std::string& name, const std::string& bytes,
                                   std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<Texture> {
        if (error) *error = why;
        return nullptr;
    };
    // stb takes the length as an int, so a longer string would not survive the cast below.
    if (bytes.size() < 8 || bytes.size() > static_cast<size_t>(INT_MAX))
        return fail("not a PNG file");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Look at the header first so a huge claimed size is refused before any allocation.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return fail("not a PNG file");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail("picture too large");
    // The final 4 asks for RGBA whatever the file holds.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) return fail(stbi_failure_reason() ? stbi_failure_reason() : "bad PNG data");
    auto t = Texture::Create(name, w, h, pixels);
    stbi_image_free(pixels);
    return t;
}

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string out;
    // The encoder reads height rows of width * 4 bytes, so a shorter buffer would be read past its
    // end.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return out;
    if (!stbi_write_png_to_func(Collect, &out, width, height, 4, rgba.data(), width * 4))
        out.clear();
    return out;
}

}  // namespace sf
