// Every shader the GL backend can build, in every variant, compiles as GLSL ES 3.00 (the
// phone and browser builds) and as desktop GLSL 3.30, checked with the reference compiler,
// glslangValidator. The desktop GL driver would accept what ES forbids, so this is where an
// ES-only mistake shows. Skips where the compiler is not installed.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/GlShaders.h"
#include "tests/harness/Harness.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

using namespace gl_shaders;

TEST(ShaderSources, EveryVariantCompilesForGlEs3AndDesktopGl) {
    if (!HasProgram("glslangValidator")) GTEST_SKIP() << "glslangValidator is not installed";
    TempFolder folder;
    std::vector<std::pair<std::string, std::string>> sources;  // file name, text
    auto add = [&](const std::string& name, const std::string& defines, const char* vs,
                   const char* fs) {
        for (bool desktop : {false, true}) {
            std::string stem = name + (desktop ? "_gl" : "_es");
            sources.push_back({stem + ".vert", Prefix(desktop) + defines + vs});
            sources.push_back({stem + ".frag", Prefix(desktop) + defines + fs});
        }
    };
    int n = 0;
    for (int lights : {0, 2, 4, 8})
        for (int bits = 0; bits < 64; ++bits) {
            MeshVariant v{lights,          (bits & 1) != 0,  (bits & 2) != 0, (bits & 4) != 0,
                          (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
            add("mesh" + std::to_string(n++), MeshDefines(v), kMeshVs, kMeshFs);
        }
    add("depth", "", kDepthVs, kDepthFs);
    add("sky", "", kSkyVs, kSkyFs);
    add("flat", "", kFlatVs, kFlatFs);
    std::string files;
    for (const auto& [name, text] : sources) {
        std::ofstream(folder.path() / name) << text;
        files += " " + (folder.path() / name).string();
    }
    LoggedRun run = RunLogged("glslangValidator" + files, folder.path() / "glslang.log");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace sf::test
