# The game: the reusable start-up and frame loop (sitefall_app) and the executable around it.
add_library(sitefall_app STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/AppRunner.cpp ${CMAKE_CURRENT_SOURCE_DIR}/DemoScene.cpp)
target_include_directories(sitefall_app PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(sitefall_app PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall_app PUBLIC sitefall_engine sitefall_render sitefall_input
  sitefall_audio sitefall_anim sitefall_device)

add_executable(sitefall ${CMAKE_CURRENT_SOURCE_DIR}/sitefall_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/UiSample.cpp)
target_compile_options(sitefall PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall PRIVATE sitefall_app sitefall_ui CLI11::CLI11)
install(TARGETS sitefall RUNTIME DESTINATION bin)
