# The compiled-in pictures (gui/icon-table.h): tools/icon-maker draws the
# rows of gui/icon-table.def and writes them as one source of XPM images,
# again only when the maker, the list or a face changes. The source is a
# build output, never committed, and so is the icon font: the maker reads
# it from Debian's fonts-font-awesome, its letters from fonts-dejavu-core.
find_file(KTR_ICON_SYMBOL_FONT fontawesome-webfont.ttf
  PATHS /usr/share/fonts/truetype/font-awesome NO_DEFAULT_PATH)
find_file(KTR_ICON_TEXT_FACE DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(NOT KTR_ICON_SYMBOL_FONT)
  message(FATAL_ERROR "icon-maker: no icon font fontawesome-webfont.ttf: install fonts-font-awesome (./test and ./run do)")
endif()
if(NOT KTR_ICON_TEXT_FACE)
  message(FATAL_ERROR "icon-maker: no face DejaVuSans-Bold.ttf: install fonts-dejavu-core (./test and ./run do)")
endif()

set(icon_source ${CMAKE_BINARY_DIR}/generated/icon-images.cpp)
add_custom_command(OUTPUT ${icon_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND icon-maker ${icon_source}
  DEPENDS icon-maker ${CMAKE_SOURCE_DIR}/gui/icon-table.def ${KTR_ICON_SYMBOL_FONT} ${KTR_ICON_TEXT_FACE}
  COMMENT "Icon images"
  VERBATIM)
target_sources(ktr_core PRIVATE ${icon_source})
