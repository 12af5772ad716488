# sitefall_case_tour: a scripted walk through the case screen and into a match, with
# screenshots: sitefall_case_tour --shots DIR --profile DIR
add_executable(sitefall_case_tour ${CMAKE_CURRENT_SOURCE_DIR}/case_tour_main.cpp)
target_compile_options(sitefall_case_tour PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall_case_tour PRIVATE sitefall_app sitefall_game sitefall_lobby
  sitefall_cases sitefall_gui sitefall_settings CLI11::CLI11)
