// Writing the last frame's pixels (see FrameShot.h).
#include "app/FrameShot.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/engine/Context.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Renderer.h"

namespace sf {

// Reads back the last frame's pixels, encodes them as PNG and writes the file, replacing an old
// one. The error pointer may be null.
bool WriteFrameShot(Context& context, const std::string& path, std::string* error) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Renderer* renderer = context.GetService<Renderer>();
    if (!renderer || !renderer->backend().ReadPixels(w, h, rgba)) {
        if (error) *error = "the renderer keeps no pixels";
        return false;
    }
    std::string png = EncodePng(w, h, rgba);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    // An empty result means the encoding failed; the stream's state covers both a failed open and
    // a failed write.
    if (png.empty() || !file) {
        if (error) *error = "not written to " + path;
        return false;
    }
    return true;
}

}  // namespace sf
