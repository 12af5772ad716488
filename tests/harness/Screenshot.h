// Helpers for the tests that launch a program with --screenshot: run its shell command with the
// output in a log, tell a missing GL apart from a failure, and read the picture it wrote.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace sf::test {

// Whether `program` is found on the PATH.
bool HasProgram(const std::string& program);

// The whole file, or "" when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// What a program run through the shell left: its exit code and its output (stdout and stderr).
struct LoggedRun {
    int exitCode = -1;
    std::string output;
    // The program ran but found no GL to draw with: the test is skipped, not failed.
    bool noGl() const;
};

// Runs `command` through the shell with both outputs sent to the file `log`, then reads it.
LoggedRun RunLogged(const std::string& command, const std::filesystem::path& log);

// The PNG file decoded as a texture named `name`, or nullptr.
std::shared_ptr<Texture> ReadPng(const std::filesystem::path& path, const std::string& name);

// How many distinct colours the pixels on a grid of `step` pixels show.
size_t SampledColours(const Texture& picture, int step);

// Pixels inside `r` whose red, green and blue are all above `above`: light text on the game's
// dark panels.
int LightPixels(const Texture& picture, Rect r, int above);

}  // namespace sf::test
