# The browser build of the game: build-web/app/sitefall.html with its .js, .wasm and the packed
# content (.data). Only under emscripten (scripts/web-build); the page around the canvas is
# web/sitefall.html, its start-up script web/sitefall-pre.js, web/sitefall-lib.js what SDL needs
# of emscripten's library.
if(NOT EMSCRIPTEN)
  return()
endif()
set(web_page ${PROJECT_SOURCE_DIR}/web/sitefall.html)
set(web_pre ${PROJECT_SOURCE_DIR}/web/sitefall-pre.js)
set(web_lib ${PROJECT_SOURCE_DIR}/web/sitefall-lib.js)
set(fonts /usr/share/fonts/truetype/dejavu)
set_target_properties(sitefall PROPERTIES SUFFIX ".html")
# "SHELL:" keeps CMake from folding the repeated option names into one.
target_link_options(sitefall PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sMINIFY_HTML=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -lwebsocket.js
  -sEXPORTED_RUNTIME_METHODS=[callMain,FS,IDBFS]
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[sitefall_sdl_audio_helpers] "SHELL:--js-library ${web_lib}" -sEXPORTED_FUNCTIONS=[_main,_htons,_ntohs,_malloc,_free]
  "SHELL:--shell-file ${web_page}" "SHELL:--pre-js ${web_pre}"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
foreach(skip "*/content/src/*" "*/content/tools/*" "*.py" "*/CMakeLists.txt" "*.md")
  target_link_options(sitefall PRIVATE "SHELL:--exclude-file '${skip}'")
endforeach()
foreach(font DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique)
  target_link_options(sitefall PRIVATE "SHELL:--preload-file ${fonts}/${font}.ttf@${fonts}/${font}.ttf")
endforeach()
# Compressed copies for the relay to send to browsers that take gzip (a third less to fetch).
add_custom_command(TARGET sitefall POST_BUILD
  COMMAND gzip -9 -n -k -f sitefall.data sitefall.wasm sitefall.js
  WORKING_DIRECTORY $<TARGET_FILE_DIR:sitefall> VERBATIM)
set_property(TARGET sitefall APPEND PROPERTY LINK_DEPENDS ${web_page} ${web_pre} ${web_lib})
