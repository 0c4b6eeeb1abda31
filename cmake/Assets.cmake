# Assets: runs assetgen to draw and synthesise the generated pictures, sprite
# sheets and sounds into ${WF_RES_DIR}. They are never committed; every
# build makes them, the same bytes each time.

set(WF_ASSETS_STAMP ${CMAKE_BINARY_DIR}/assetgen.stamp)

# Depending on the assetgen target reruns the generator whenever the program
# is relinked, i.e. whenever one of its sources (a recipe) changed. assetgen
# itself leaves byte-identical files untouched, so an unchanged picture keeps
# its time stamp.
add_custom_command(OUTPUT ${WF_ASSETS_STAMP}
  COMMAND assetgen ${WF_RES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${WF_ASSETS_STAMP}
  DEPENDS assetgen
  COMMENT "Generating art and sound into res/"
  VERBATIM)
add_custom_target(wf_assets ALL DEPENDS ${WF_ASSETS_STAMP})

function(_wf_depend_on_assets)
  if(TARGET wagonfire)
    add_dependencies(wagonfire wf_assets)
  endif()
  # assetgen_test runs the recipes in memory, so it needs their library.
  if(TARGET assetgen_test)
    target_link_libraries(assetgen_test PRIVATE wfassetgen)
  endif()
endfunction()
cmake_language(DEFER CALL _wf_depend_on_assets)
