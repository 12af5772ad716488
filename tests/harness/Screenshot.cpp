// Screenshot runs for tests (see Screenshot.h).
#include "tests/harness/Screenshot.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/render/ImageFile.h"

namespace sf::test {

// Runs shell commands with std::system, reads their log back whole, and decodes the PNG they leave
// into a texture whose pixels the last two functions count.
bool HasProgram(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool LoggedRun::noGl() const {
    // The message alone is not enough: a run that printed it but exited with 0 is no skip.
    return exitCode != 0 && output.find("No GL window") != std::string::npos;
}

LoggedRun RunLogged(const std::string& command, const std::filesystem::path& log) {
    LoggedRun run;
    // The file redirection comes first, so that 2>&1 sends stderr into the log too.
    run.exitCode = std::system((command + " > " + log.string() + " 2>&1").c_str());
    run.output = ReadFileBytes(log);
    return run;
}

std::shared_ptr<Texture> ReadPng(const std::filesystem::path& path, const std::string& name) {
    return DecodePng(name, ReadFileBytes(path));
}

size_t SampledColours(const Texture& picture, int step) {
    std::set<uint32_t> colours;
    // The step must be above 0 or the loops never end; step 4 on width 10 reads x 0, 4 and 8.
    for (int y = 0; y < picture.height(); y += step)
        for (int x = 0; x < picture.width(); x += step) {
            Color32 c = picture.GetPixel(x, y);
            // Alpha is left out; red 255, green 128, blue 0 packs to 0xFF8000.
            colours.insert(static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b);
        }
    return colours.size();
}

int LightPixels(const Texture& picture, Rect r, int above) {
    int n = 0;
    // Edges are truncated and the far one is excluded: 10.6 to 20.9 covers rows 10 to 19.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            Color32 c = picture.GetPixel(x, y);
            if (c.r > above && c.g > above && c.b > above) ++n;
        }
    return n;
}

}  // namespace sf::test
