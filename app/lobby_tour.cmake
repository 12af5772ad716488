# sitefall_lobby_tour: a scripted walk through the lobby in a real window, with screenshots:
#   sitefall_lobby_tour --server HOST:PORT --role host --shots DIR   (creates a room, spawns)
#   sitefall_lobby_tour --server HOST:PORT --role join --shots DIR   (finds it, joins, spawns)
add_executable(sitefall_lobby_tour ${CMAKE_CURRENT_SOURCE_DIR}/lobby_tour_main.cpp)
target_compile_options(sitefall_lobby_tour PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall_lobby_tour PRIVATE sitefall_app sitefall_game sitefall_lobby
  sitefall_gui sitefall_settings CLI11::CLI11)
