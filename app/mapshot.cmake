# sitefall_mapshot: loads one match map with the game's start-up and frame loop, places the
# grenade spots and a bot of each team as a match would, and writes a screenshot. The map
# screenshot test runs it for every map:  sitefall_mapshot --map Dust2 --screenshot dust2.png
add_executable(sitefall_mapshot ${CMAKE_CURRENT_SOURCE_DIR}/mapshot_main.cpp)
target_compile_options(sitefall_mapshot PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall_mapshot PRIVATE sitefall_app sitefall_content sitefall_bots
  sitefall_weapons CLI11::CLI11)
