# Helpers that give every target of the project the same flags.

include(SitefallModuleOrder)

set(SITEFALL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# -Wrestrict: GCC 12 reports false positives inside std::string at -O3 (clang has no such check).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SITEFALL_WARNINGS -Wno-restrict)
endif()
if(SITEFALL_WERROR)
  list(APPEND SITEFALL_WARNINGS -Werror)
endif()

if(SITEFALL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# sitefall_module(NAME SOURCES... [LINKS targets...])
# One static library per folder; includes are rooted at the project folder ("platform/engine/Node.h").
function(sitefall_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SITEFALL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  sitefall_record_module_rank(${name})
endfunction()

# sitefall_module_part(TARGET SOURCES... [LINKS targets...])
# A folder whose code is one object with a module listed before it builds into that module's
# library instead of a library of its own.
function(sitefall_module_part target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  target_sources(${target} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
endfunction()

# sitefall_test(NAME SOURCES... LINKS targets...)
# A GoogleTest program registered with CTest, one test entry per case.
function(sitefall_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SITEFALL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# sitefall_bench(NAME SOURCES... LINKS targets...)
function(sitefall_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SITEFALL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} sitefall_alloc_count benchmark::benchmark
    benchmark::benchmark_main)
endfunction()
