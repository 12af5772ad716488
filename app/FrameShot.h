// The picture of the last frame drawn, written as a PNG file.
#pragma once

#include <string>

namespace sf {
class Context;

// False, with the reason in `error`, when the renderer keeps no pixels or the file cannot be
// written.
bool WriteFrameShot(Context& context, const std::string& path, std::string* error);
}  // namespace sf
