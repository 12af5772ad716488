# The game: the reusable start-up and frame loop (sitefall_app), the match start-up around it
# (sitefall_game) and the executable.
add_library(sitefall_app STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/AppRunner.cpp ${CMAKE_CURRENT_SOURCE_DIR}/DemoScene.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/FrameShot.cpp)
target_include_directories(sitefall_app PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(sitefall_app PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall_app PUBLIC sitefall_engine sitefall_render sitefall_input
  sitefall_audio sitefall_anim sitefall_device)

add_library(sitefall_game STATIC ${CMAKE_CURRENT_SOURCE_DIR}/GameSession.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GameSessionManagers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GameSessionNotice.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ScriptedAim.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ScriptedChat.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QuitAtResult.cpp ${CMAKE_CURRENT_SOURCE_DIR}/MenuPlay.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/WindowTour.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MenuScene.cpp ${CMAKE_CURRENT_SOURCE_DIR}/MenuWidgets.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/StartScenes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/EndTogether.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ScriptedQuickPlay.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CaseScreen.cpp ${CMAKE_CURRENT_SOURCE_DIR}/CaseScreenCards.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SettingsScreen.cpp ${CMAKE_CURRENT_SOURCE_DIR}/SettingsUI.cpp)
target_include_directories(sitefall_game PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(sitefall_game PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall_game PUBLIC sitefall_lobby sitefall_match sitefall_player
  sitefall_hud sitefall_bots sitefall_weapons sitefall_content sitefall_effects sitefall_net sitefall_input
  sitefall_cases sitefall_services sitefall_settings sitefall_ui nlohmann_json::nlohmann_json)

add_executable(sitefall ${CMAKE_CURRENT_SOURCE_DIR}/sitefall_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/UiSample.cpp ${CMAKE_CURRENT_SOURCE_DIR}/UiSampleTexts.cpp)
target_compile_options(sitefall PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall PRIVATE sitefall_app sitefall_game sitefall_ui sitefall_settings
  CLI11::CLI11)
install(TARGETS sitefall RUNTIME DESTINATION bin)
# The data the game reads at run time; the content folder lookup finds it beside bin/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION share/sitefall/content
  PATTERN src EXCLUDE
  PATTERN tools EXCLUDE
  PATTERN CMakeLists.txt EXCLUDE
  PATTERN *.py EXCLUDE)
