# The game.
add_executable(sitefall ${CMAKE_CURRENT_SOURCE_DIR}/sitefall_main.cpp)
target_compile_options(sitefall PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall PRIVATE sitefall_engine CLI11::CLI11)
install(TARGETS sitefall RUNTIME DESTINATION bin)
