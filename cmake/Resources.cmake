# Resources: assembles the game's resource root in ${WF_RES_DIR} — the design
# records of content/data packed into data/data.dat by datacodec, and a copy of
# everything else under content/ with its tree kept.

set(WF_CONTENT_DIR ${CMAKE_SOURCE_DIR}/content)
set(WF_DATA_FILE ${WF_RES_DIR}/data/data.dat)

file(GLOB_RECURSE WF_DATA_SOURCES CONFIGURE_DEPENDS ${WF_CONTENT_DIR}/data/*.json)
# Ninja reruns a command when an input changes, not when one disappears; this
# list file changes whenever a data file is added or removed, so the pack
# follows both.
list(JOIN WF_DATA_SOURCES "\n" _wf_data_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wf_data_sources.txt CONTENT "${_wf_data_list}\n")

add_custom_command(OUTPUT ${WF_DATA_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WF_RES_DIR}/data
  COMMAND datacodec pack ${WF_CONTENT_DIR}/data ${WF_DATA_FILE}
  DEPENDS datacodec ${WF_DATA_SOURCES} ${CMAKE_BINARY_DIR}/wf_data_sources.txt
  COMMENT "Packing content/data into data/data.dat"
  VERBATIM)

file(GLOB_RECURSE WF_CONTENT_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false
  RELATIVE ${WF_CONTENT_DIR} ${WF_CONTENT_DIR}/*)
list(FILTER WF_CONTENT_FILES EXCLUDE REGEX "^data/")
set(WF_CONTENT_COPIES "")
foreach(rel IN LISTS WF_CONTENT_FILES)
  add_custom_command(OUTPUT ${WF_RES_DIR}/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy ${WF_CONTENT_DIR}/${rel} ${WF_RES_DIR}/${rel}
    DEPENDS ${WF_CONTENT_DIR}/${rel}
    VERBATIM)
  list(APPEND WF_CONTENT_COPIES ${WF_RES_DIR}/${rel})
endforeach()

add_custom_target(wf_resources ALL DEPENDS ${WF_DATA_FILE} ${WF_CONTENT_COPIES})

# The game and the tests read the resource root, so they build after it. They
# are defined after this file is included, hence the deferred call.
function(_wf_depend_on_resources)
  if(TARGET wagonfire)
    add_dependencies(wagonfire wf_resources)
  endif()
  if(WF_BUILD_TESTS)
    get_property(_wf_tests DIRECTORY ${CMAKE_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS _wf_tests)
      add_dependencies(${t} wf_resources)
      # Tests read the generated pictures and sounds too.
      if(TARGET wf_assets)
        add_dependencies(${t} wf_assets)
      endif()
    endforeach()
  endif()
  # app_test runs the game binary itself.
  foreach(t app_test startup_test e2e_test)
    if(TARGET ${t})
      add_dependencies(${t} wagonfire)
    endif()
  endforeach()
  # datacodec_test runs the tool itself.
  if(TARGET datacodec_test)
    add_dependencies(datacodec_test datacodec)
  endif()
endfunction()
cmake_language(DEFER CALL _wf_depend_on_resources)
