# The compiled-in pictures (gui/icon-table.h): tools/icon-maker draws the
# rows of gui/icon-table.def and writes them as one source of XPM images,
# again only when the maker or the list changes. The source is a build
# output, never committed.
set(icon_source ${CMAKE_BINARY_DIR}/generated/icon-images.cpp)
add_custom_command(OUTPUT ${icon_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND icon-maker ${icon_source}
  DEPENDS icon-maker ${CMAKE_SOURCE_DIR}/gui/icon-table.def
  COMMENT "Icon images"
  VERBATIM)
target_sources(ktr_core PRIVATE ${icon_source})
