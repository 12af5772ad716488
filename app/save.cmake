# sitefall-save: prints a save file as JSON and writes one from JSON.
add_executable(sitefall-save ${CMAKE_CURRENT_SOURCE_DIR}/save_main.cpp)
target_compile_options(sitefall-save PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall-save PRIVATE sitefall_services CLI11::CLI11 nlohmann_json::nlohmann_json)
install(TARGETS sitefall-save RUNTIME DESTINATION bin)
