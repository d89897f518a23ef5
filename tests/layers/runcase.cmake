# cmake -DCASE=... -DFIXTURE=... -DWORK=... -DGENERATOR=... -DLAYERS_MODULE=... -P runcase.cmake
# Configures the fixture with one planted fault and checks that the layer check reports exactly it.
set(expect_core_links_widgets "image_core is logic but reaches a widget library: image_core -> Qt6::Widgets")
set(expect_logic_links_ui "parameters_core is logic but reaches a widget library: parameters_core -> common_ui")
set(expect_core_reaches_widgets
    "cli_core is logic but reaches a widget library: cli_core -> cli_print -> Qt6::Widgets")
set(expect_lower_links_higher
    "session_core \\(session, session\\) links image_core \\(image, subsystem logic\\), a higher layer")
set(expect_folder_cycle "folders link each other in a cycle: (image -> opcua -> image|opcua -> image -> opcua)")
set(expect_no_layer "extras_core lies in extras, which has no layer")

file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${FIXTURE}" -B "${WORK}" -G "${GENERATOR}" -DCASE=${CASE}
          -DLAYERS_MODULE=${LAYERS_MODULE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\r\n]+" " " text "${out} ${err}")

if(CASE STREQUAL "good")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the sound project did not configure:\n${out}${err}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "${CASE}: the configure passed although the layers are broken:\n${out}${err}")
endif()
if(NOT text MATCHES "${expect_${CASE}}")
  message(FATAL_ERROR "${CASE}: expected \"${expect_${CASE}}\" in:\n${out}${err}")
endif()
# Only the planted fault: one problem line (two for a link that breaks both rules).
string(REGEX MATCHALL "a higher layer|reaches a widget library|in a cycle|has no layer" found "${text}")
list(LENGTH found count)
if(CASE STREQUAL "logic_links_ui")
  set(allowed 2)
else()
  set(allowed 1)
endif()
if(NOT count EQUAL allowed)
  message(FATAL_ERROR "${CASE}: expected ${allowed} problem(s), got ${count}:\n${out}${err}")
endif()
