# `cmake --install`: the game, its resources, a desktop entry, an icon and the
# AppStream metadata under the prefix. The installed game finds its resources
# in ../share/wagonfire/res beside its binary.
include(GNUInstallDirs)
set(WF_APP_ID io.wagonfire.Wagonfire)
install(TARGETS wagonfire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${WF_RES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/wagonfire/res)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${WF_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${WF_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon, drawn by assetgen at each size of the hicolor theme.
foreach(size 48 64 128 256)
  install(FILES ${WF_RES_DIR}/icons/app_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${WF_APP_ID}.png)
endforeach()

# Validators where Debian has them; skipped when they are not installed.
if(WF_BUILD_TESTS)
  find_program(WF_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(WF_DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop_entry_valid COMMAND ${WF_DESKTOP_FILE_VALIDATE}
             ${CMAKE_SOURCE_DIR}/packaging/${WF_APP_ID}.desktop)
  endif()
  find_program(WF_APPSTREAMCLI appstreamcli)
  if(WF_APPSTREAMCLI)
    add_test(NAME appstream_metadata_valid COMMAND ${WF_APPSTREAMCLI} validate --no-net
             ${CMAKE_SOURCE_DIR}/packaging/${WF_APP_ID}.metainfo.xml)
  endif()
endif()
