# cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
# Only the program and its desktop files: other parts may install to fixed
# system folders that no prefix moves.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component quorvel
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
include(GNUInstallDirs)
foreach(file
    ${CMAKE_INSTALL_BINDIR}/Quorvel
    ${CMAKE_INSTALL_DATADIR}/applications/${APP_ID}.desktop
    ${CMAKE_INSTALL_DATADIR}/metainfo/${APP_ID}.metainfo.xml
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps/${APP_ID}.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
