// The OpenGL 3.3 backend (GL ES 3.0 subset, through libepoxy): draws the scene of every camera
// into an offscreen picture at the quality's share of the logical size, blends the last picture
// over it for motion blur, stretches it over the window and draws the 2D pass on top. With
// pictures kept, the scene is stretched over a logical-size picture that takes the 2D pass and
// then goes to the window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace sf {

class GlRenderBackend : public RenderBackend {
public:
    // Needs a current GL context; `present` shows the finished frame (swaps the window).
    // nullptr and `error` when the shaders do not build.
    static std::unique_ptr<GlRenderBackend> Create(std::function<void()> present,
                                                   std::string* error = nullptr);
    ~GlRenderBackend() override;

    std::string name() const override { return "gl"; }
    void Draw(const FrameScene& frame) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    void KeepPictures(bool keep) override;
    void Finish() override;
    // The GL driver's own name of the device ("llvmpipe ..." for Mesa's software renderer).
    std::string deviceName() const;

private:
    struct State;
    explicit GlRenderBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace sf
