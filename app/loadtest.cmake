# The relay load test: simulated players over ENet, no rendering.
add_executable(sitefall-loadtest ${CMAKE_CURRENT_SOURCE_DIR}/loadtest_main.cpp)
target_compile_options(sitefall-loadtest PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall-loadtest PRIVATE sitefall_loadtest sitefall_net CLI11::CLI11)
install(TARGETS sitefall-loadtest RUNTIME DESTINATION bin)
