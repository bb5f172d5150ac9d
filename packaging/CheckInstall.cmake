# cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DDRIVER_LIBDIR=... -DICON_SIZES=16;22;... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
# Only the program and its desktop files: other parts may install to fixed
# system folders that no prefix moves.
execute_process(COMMAND sh -c "umask 077 && exec \"$0\" \"$@\"" ${CMAKE_COMMAND} --install ${BUILD_DIR}
                        --prefix ${PREFIX} --component quorvel
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
include(GNUInstallDirs)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(files
    ${CMAKE_INSTALL_BINDIR}/Quorvel
    ${CMAKE_INSTALL_DATADIR}/applications/${APP_ID}.desktop
    ${CMAKE_INSTALL_DATADIR}/metainfo/${APP_ID}.metainfo.xml
    ${icons}/scalable/apps/${APP_ID}.svg)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND files ${icons}/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file IN LISTS files)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The driver folder, and 0755 even when the installer's umask is strict.
set(drivers ${PREFIX}/${DRIVER_LIBDIR})
if(NOT IS_DIRECTORY ${drivers})
  message(FATAL_ERROR "not installed: the driver folder ${DRIVER_LIBDIR}")
endif()
execute_process(COMMAND stat -c %a ${drivers} OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "755")
  message(FATAL_ERROR "the driver folder has mode ${mode}, not 755")
endif()
file(REMOVE_RECURSE ${PREFIX})
