# Fonts: copies the free fonts the labels use (DejaVu Sans, regular and bold)
# into ${WF_RES_DIR}/fonts/, where FontRegistry looks first. The files come
# from the system's fonts-dejavu-core package; without them the build warns
# and FontRegistry still finds the system copies at run time.

set(WF_FONT_FILES DejaVuSans.ttf DejaVuSans-Bold.ttf)
set(WF_FONT_COPIES "")
foreach(font IN LISTS WF_FONT_FILES)
  string(MAKE_C_IDENTIFIER "WF_FONT_${font}" _wf_font_var)
  find_file(${_wf_font_var} ${font}
    PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF
    NO_DEFAULT_PATH)
  if(${_wf_font_var})
    add_custom_command(OUTPUT ${WF_RES_DIR}/fonts/${font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${WF_RES_DIR}/fonts
      COMMAND ${CMAKE_COMMAND} -E copy ${${_wf_font_var}} ${WF_RES_DIR}/fonts/${font}
      DEPENDS ${${_wf_font_var}}
      VERBATIM)
    list(APPEND WF_FONT_COPIES ${WF_RES_DIR}/fonts/${font})
  else()
    message(WARNING "Font ${font} not found (install fonts-dejavu-core); labels fall back to the system fonts")
  endif()
endforeach()

add_custom_target(wf_fonts ALL DEPENDS ${WF_FONT_COPIES})

# Whatever waits for the resource root waits for the fonts too.
function(_wf_fonts_join_resources)
  if(TARGET wf_resources)
    add_dependencies(wf_resources wf_fonts)
  endif()
endfunction()
cmake_language(DEFER CALL _wf_fonts_join_resources)
