// The OpenGL entry points the renderer calls: libepoxy's loader on the desktop, the browser's
// WebGL 2 (OpenGL ES 3.0) under emscripten. Include this instead of a GL header.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
namespace sf::gl_api {
inline bool IsDesktopGl() {
    return false;
}
}  // namespace sf::gl_api
#else
#include <epoxy/gl.h>
namespace sf::gl_api {
inline bool IsDesktopGl() {
    return epoxy_is_desktop_gl();
}
}  // namespace sf::gl_api
#endif
