# The resources folder the program reads when it runs from the build tree, and the one installed:
# data/ as it is, with each skin's drawings (SKIN/art/*.svg) rendered into bitmaps at 1x and 2x by
# scripts/render_skins.py with rsvg-convert.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CADENZO_RESOURCES_DIR ${CMAKE_BINARY_DIR}/resources)
file(GLOB_RECURSE resource_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(resource_stamp ${CMAKE_BINARY_DIR}/resources.stamp)
add_custom_command(OUTPUT ${resource_stamp}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/render_skins.py ${CMAKE_SOURCE_DIR}/data ${CADENZO_RESOURCES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${resource_stamp}
  DEPENDS ${resource_sources} ${CMAKE_SOURCE_DIR}/scripts/render_skins.py
  COMMENT "Rendering the skins' bitmaps into resources/"
  VERBATIM)
add_custom_target(cadenzo-resources ALL DEPENDS ${resource_stamp})
install(DIRECTORY ${CADENZO_RESOURCES_DIR}/ DESTINATION share/cadenzo)
