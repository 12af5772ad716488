# The browser build's libraries: SDL2, SDL2_mixer, Bullet, Dear ImGui, pugixml, FriBidi and stb compiled with
# emscripten into SITEFALL_WEB_PREFIX by scripts/web-build; the header-only libraries come from
# the machine's Debian packages through a folder of links, so the rest of /usr/include stays out
# of a cross build. Gives the same target names as the desktop build.
set(SITEFALL_WEB_PREFIX "" CACHE PATH "Where scripts/web-build installed the browser libraries")
if(NOT EXISTS "${SITEFALL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in '${SITEFALL_WEB_PREFIX}': build with scripts/web-build")
endif()

# Clang 14's libc++ has coroutines under <experimental/coroutine> only (platform/engine/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

set(web_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann glm CLI stb)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

function(sitefall_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARG_LIBS})
    list(APPEND libs ${SITEFALL_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs})
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
endfunction()

sitefall_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
sitefall_web_library(glm::glm INCLUDES ${web_headers})
sitefall_web_library(CLI11::CLI11 INCLUDES ${web_headers})
sitefall_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES ${SITEFALL_WEB_PREFIX}/include/SDL2)
# Sound effects only (WAV chunks): the music codecs are left out of the browser's SDL_mixer.
sitefall_web_library(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer SDL2
  INCLUDES ${SITEFALL_WEB_PREFIX}/include/SDL2)
sitefall_web_library(pugixml::pugixml LIBS pugixml INCLUDES ${SITEFALL_WEB_PREFIX}/include)
sitefall_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath
  INCLUDES ${SITEFALL_WEB_PREFIX}/include/bullet)
sitefall_web_library(PkgConfig::STB LIBS stb INCLUDES ${web_headers}/stb)
sitefall_web_library(PkgConfig::IMGUI LIBS imgui INCLUDES ${SITEFALL_WEB_PREFIX}/include/imgui)
sitefall_web_library(PkgConfig::FRIBIDI LIBS fribidi INCLUDES ${SITEFALL_WEB_PREFIX}/include/fribidi
  DEFINES FRIBIDI_LIB_STATIC)
# WebGL 2 comes with the browser; emscripten links it with -sMAX_WEBGL_VERSION=2.
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# Recast's source package is not on Debian's mirrors: the browser build has no mesh builder,
# and bots there walk their waypoints (platform/nav says so when asked for a mesh).
add_library(sitefall_recast INTERFACE)
