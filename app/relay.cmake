# The standalone relay server.
add_executable(sitefall-relay ${CMAKE_CURRENT_SOURCE_DIR}/relay_main.cpp)
target_compile_options(sitefall-relay PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall-relay PRIVATE sitefall_directory sitefall_net sitefall_engine CLI11::CLI11)
install(TARGETS sitefall-relay RUNTIME DESTINATION bin)
