# The encoders of pictures in the terminal's own pixels: the quibra_pixels library, a leaf that
# includes nothing of the program. kitty's pictures are compressed where zlib is found; iTerm2's
# need libpng (found for the formats), and are left out without it.
add_library(quibra_pixels STATIC
  src/pixels/base64.cpp
  src/pixels/kitty.cpp
  src/pixels/palette.cpp
  src/pixels/sequences.cpp
  src/pixels/sixel.cpp)
target_include_directories(quibra_pixels PUBLIC src)

set(quibra_find_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
if(NOT QUIBRA_SHARED_FORMATS)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a ${CMAKE_FIND_LIBRARY_SUFFIXES})
endif()
find_package(ZLIB)
set(CMAKE_FIND_LIBRARY_SUFFIXES ${quibra_find_suffixes})
set(QUIBRA_PIXELS_ZLIB ${ZLIB_FOUND})
if(ZLIB_FOUND)
  target_link_libraries(quibra_pixels PRIVATE ZLIB::ZLIB)
else()
  message(NOTICE "quibra: zlib not found, kitty's pictures will be sent uncompressed")
endif()
set_property(SOURCE src/pixels/kitty.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  QUIBRA_PIXELS_ZLIB=$<BOOL:${QUIBRA_PIXELS_ZLIB}>)

# QUIBRA_PIXELS_ITERM says to the library's users whether iterm.h's canvas is built.
set(QUIBRA_PIXELS_ITERM ${QUIBRA_FORMATS_PNG})
if(QUIBRA_PIXELS_ITERM)
  target_sources(quibra_pixels PRIVATE src/pixels/iterm.cpp src/pixels/png_write.cpp)
  target_link_libraries(quibra_pixels PRIVATE PNG::PNG)
else()
  message(NOTICE "quibra: without libpng, iTerm2's pictures will not be drawn")
endif()
target_compile_definitions(quibra_pixels PUBLIC QUIBRA_PIXELS_ITERM=$<BOOL:${QUIBRA_PIXELS_ITERM}>)
