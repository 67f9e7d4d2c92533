# The PNG and JPEG decoders: the quibra_formats library, with libpng and libjpeg when they
# are found (and not turned off), and a refusal that names the format when they are not. What
# is left out is said at configure time as a notice, on standard error, which make shows though
# it keeps CMake's report in a log.
option(QUIBRA_WITHOUT_PNG "Build without libpng: PNG files are refused" OFF)
option(QUIBRA_WITHOUT_JPEG "Build without libjpeg: JPEG files are refused" OFF)

add_library(quibra_formats STATIC
  src/formats/exif.cpp
  src/formats/jpeg_source.cpp
  src/formats/orient.cpp
  src/formats/picture_size.cpp
  src/formats/pixels.cpp
  src/formats/png_source.cpp
  src/formats/sniff.cpp)
target_include_directories(quibra_formats PUBLIC src)

# The libraries' static archives where the system has them, unless QUIBRA_SHARED_FORMATS: the
# program then starts as fast as one that reads GIF files alone (loading three shared libraries
# more costs each run about a third of a millisecond, a fifth of a small picture's whole run).
# A Debian package links the shared ones (make deb turns the option on), as Debian's policy has
# it. The libraries are looked for afresh at every configure, so that the option takes hold.
option(QUIBRA_SHARED_FORMATS "Link libpng and libjpeg as shared libraries" OFF)
foreach(cached PNG_LIBRARY_RELEASE PNG_LIBRARY_DEBUG JPEG_LIBRARY_RELEASE JPEG_LIBRARY_DEBUG ZLIB_LIBRARY_RELEASE
               ZLIB_LIBRARY_DEBUG)
  unset(${cached} CACHE)
endforeach()
set(quibra_find_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
if(NOT QUIBRA_SHARED_FORMATS)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a ${CMAKE_FIND_LIBRARY_SUFFIXES})
endif()

# One format's library: FORMAT (PNG or JPEG) is read when its package is found and not turned
# off by QUIBRA_WITHOUT_<FORMAT>; QUIBRA_FORMATS_<FORMAT> says whether it is.
function(quibra_format format library source)
  set(QUIBRA_FORMATS_${format} OFF PARENT_SCOPE)
  if(QUIBRA_WITHOUT_${format})
    message(NOTICE "quibra: built without ${library} (QUIBRA_WITHOUT_${format}), ${format} files will not be read")
    return()
  endif()
  find_package(${format})
  if(NOT ${format}_FOUND)
    message(NOTICE "quibra: ${library} not found, ${format} files will not be read")
    return()
  endif()
  set(QUIBRA_FORMATS_${format} ON PARENT_SCOPE)
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS QUIBRA_HAVE_${format})
  target_link_libraries(quibra_formats PRIVATE ${format}::${format})
endfunction()
quibra_format(PNG libpng src/formats/png_source.cpp)
quibra_format(JPEG libjpeg src/formats/jpeg_source.cpp)

set(CMAKE_FIND_LIBRARY_SUFFIXES ${quibra_find_suffixes})

# The libFuzzer harness (clang): whatever bytes, sniffed and decoded by both decoders.
if(QUIBRA_FUZZ)
  add_executable(fuzz_formats tests/formats/fuzz_formats.cpp)
  target_link_libraries(fuzz_formats PRIVATE quibra_formats)
  target_compile_options(fuzz_formats PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_formats PRIVATE -fsanitize=fuzzer)
endif()
