# What each folder may use, enforced by the include path: a target makes its
# own folder's headers visible to the code that links it, and nothing else of
# the tree. Its include directory is a folder of the build holding one link,
# named like the source folder and pointing at it, so that "calc/Optics.h" is
# found by code that links quorvel_calc and by no other: an #include of a
# folder a target does not link fails to build. The link is the build's alone:
# an exported target takes its installed include folder instead (install's
# INCLUDES DESTINATION).
#
#   quorvel_expose_folder(TARGET FOLDER)    FOLDER relative to the project root
function(quorvel_expose_folder target folder)
  string(REPLACE "/" "_" key "${folder}")
  set(root ${PROJECT_BINARY_DIR}/folders/${key})
  if(NOT IS_SYMLINK ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  elseif(type MATCHES "LIBRARY$")
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PRIVATE ${root})
  endif()
endfunction()
