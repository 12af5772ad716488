# The asset generator: synthesises the game's sound clips (WAV) and draws its icons (PNG)
# into a content folder, and the pictures the catalogue names (icons/, textures/). Its output
# is committed under content/sounds, content/pictures, content/icons and content/textures;
# run it again after changing it:  sitefall_assetgen --out content
add_executable(sitefall_assetgen ${CMAKE_CURRENT_SOURCE_DIR}/assetgen_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AssetgenGuiSkin.cpp ${CMAKE_CURRENT_SOURCE_DIR}/assetgen_music.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/assetgen_hud.cpp ${CMAKE_CURRENT_SOURCE_DIR}/assetgen_words.cpp)
target_compile_options(sitefall_assetgen PRIVATE ${SITEFALL_WARNINGS})
target_include_directories(sitefall_assetgen PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(sitefall_assetgen PRIVATE CLI11::CLI11 PkgConfig::STB nlohmann_json::nlohmann_json)
