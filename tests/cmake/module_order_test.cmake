# Configures the two-module fixture with links in each direction: a link down the module order
# configures, a link up (directly, through an alias, or added after the module) stops
# configuring with the message that names it.
#   cmake -DFIXTURE=<fixture dir> -DCMAKE_DIR=<cmake dir> -DWORK=<scratch dir> [-DGENERATOR=<name>]
#         -P module_order_test.cmake

if(NOT GENERATOR)
  set(GENERATOR "Unix Makefiles")
endif()

function(configure_fixture name low_links high_links late_links expect_ok expect_text)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${dir} -G "${GENERATOR}" -DSITEFALL_CMAKE_DIR=${CMAKE_DIR}
            "-DFIXTURE_LOW_LINKS=${low_links}" "-DFIXTURE_HIGH_LINKS=${high_links}"
            "-DFIXTURE_LOW_LATE_LINKS=${late_links}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: configuring failed but should not:\n${out}\n${err}")
  endif()
  if(NOT expect_ok AND result EQUAL 0)
    message(FATAL_ERROR "${name}: a backward link configured without error")
  endif()
  if(expect_text)
    string(FIND "${err}" "${expect_text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: the error does not say \"${expect_text}\":\n${err}")
    endif()
  endif()
  message(STATUS "${name}: as expected")
endfunction()

set(names "fixture_low (low) links fixture_high (high)")
configure_fixture(forward "" "fixture_low" "" TRUE "")
configure_fixture(backward "fixture_high" "" "" FALSE "${names}")
configure_fixture(backward_alias "fixture_high_alias" "" "" FALSE "${names}")
configure_fixture(backward_late "" "" "fixture_high" FALSE "${names}")
configure_fixture(cycle "fixture_high" "fixture_low" "" FALSE "${names}")
