# The picture decoders: the quibra_formats library, with libpng and libjpeg when they are found
# (and not turned off), the libraries of WebP, AVIF, HEIF, JPEG XL and TIFF opened at run time
# when their headers are found, and a refusal that names the format when they are not. What is
# left out is said at configure time as a notice, on standard error, which make shows though it
# keeps CMake's report in a log.
option(QUIBRA_WITHOUT_PNG "Build without libpng: PNG files are refused" OFF)
option(QUIBRA_WITHOUT_JPEG "Build without libjpeg: JPEG files are refused" OFF)

set(quibra_loaded_sources src/formats/webp_source.cpp src/formats/avif_source.cpp src/formats/heif_source.cpp
  src/formats/jxl_source.cpp src/formats/tiff_source.cpp)
add_library(quibra_formats STATIC
  src/formats/exif.cpp
  src/formats/jpeg_source.cpp
  src/formats/library.cpp
  src/formats/opacity.cpp
  src/formats/orient.cpp
  src/formats/picture_size.cpp
  src/formats/reduce.cpp
  src/formats/pixels.cpp
  src/formats/png_source.cpp
  src/formats/sniff.cpp
  src/formats/table.cpp
  ${quibra_loaded_sources})
target_include_directories(quibra_formats PUBLIC src)
target_link_libraries(quibra_formats PRIVATE ${CMAKE_DL_LIBS})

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
  set_property(SOURCE ${source} src/formats/table.cpp APPEND PROPERTY COMPILE_DEFINITIONS QUIBRA_HAVE_${format})
  target_link_libraries(quibra_formats PRIVATE ${format}::${format})
endfunction()
quibra_format(PNG libpng src/formats/png_source.cpp)
quibra_format(JPEG libjpeg src/formats/jpeg_source.cpp)

set(CMAKE_FIND_LIBRARY_SUFFIXES ${quibra_find_suffixes})

# A format whose library is opened when a file of it is first read (dlopen), so that a run that
# reads none of them loads none (linked, the five libraries and theirs cost every run some 10 ms
# of start-up). FORMAT is read when pkg-config finds each package named and QUIBRA_WITHOUT_<FORMAT>
# is off; the decoder is compiled against the headers, and learns each library's file name
# (QUIBRA_SONAME_<NAME>, its SONAME) from the library found here.
find_package(PkgConfig QUIET)
find_program(QUIBRA_OBJDUMP NAMES objdump ${CMAKE_OBJDUMP})
function(quibra_loaded_format format library source)
  set(QUIBRA_FORMATS_${format} OFF PARENT_SCOPE)
  option(QUIBRA_WITHOUT_${format} "Build without ${library}: ${format} files are refused" OFF)
  if(QUIBRA_WITHOUT_${format})
    message(NOTICE "quibra: built without ${library} (QUIBRA_WITHOUT_${format}), ${format} files will not be read")
    return()
  endif()
  set(definitions QUIBRA_HAVE_${format})
  foreach(package IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER ${package} id)
    string(TOUPPER ${id} id)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(QUIBRA_PC_${id} QUIET ${package})
    endif()
    set(soname "")
    if(QUIBRA_PC_${id}_FOUND AND QUIBRA_OBJDUMP)
      list(GET QUIBRA_PC_${id}_LIBRARIES 0 name)
      find_library(QUIBRA_LIB_${id} NAMES ${name} HINTS ${QUIBRA_PC_${id}_LIBRARY_DIRS} NO_CACHE)
      if(QUIBRA_LIB_${id})
        execute_process(COMMAND ${QUIBRA_OBJDUMP} -p ${QUIBRA_LIB_${id}} OUTPUT_VARIABLE dump ERROR_QUIET)
        string(REGEX MATCH "SONAME +([^\n ]+)" found "${dump}")
        set(soname ${CMAKE_MATCH_1})
      endif()
    endif()
    if(soname STREQUAL "")
      message(NOTICE "quibra: ${package} not found, ${format} files will not be read")
      return()
    endif()
    string(REGEX REPLACE "^LIB" "" short ${id})
    string(REGEX REPLACE "_4$" "" short ${short})
    list(APPEND definitions "QUIBRA_SONAME_${short}=\"${soname}\"")
    set_property(SOURCE ${source} APPEND PROPERTY INCLUDE_DIRECTORIES ${QUIBRA_PC_${id}_INCLUDE_DIRS})
  endforeach()
  set(QUIBRA_FORMATS_${format} ON PARENT_SCOPE)
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS ${definitions})
  set_property(SOURCE src/formats/table.cpp APPEND PROPERTY COMPILE_DEFINITIONS QUIBRA_HAVE_${format})
endfunction()
quibra_loaded_format(WEBP libwebp src/formats/webp_source.cpp libwebp libwebpdemux)
quibra_loaded_format(AVIF libavif src/formats/avif_source.cpp libavif)
quibra_loaded_format(HEIF libheif src/formats/heif_source.cpp libheif)
quibra_loaded_format(JXL libjxl src/formats/jxl_source.cpp libjxl)
quibra_loaded_format(TIFF libtiff src/formats/tiff_source.cpp libtiff-4)

# The libFuzzer harness (clang): whatever bytes, sniffed and decoded by both decoders.
if(QUIBRA_FUZZ)
  add_executable(fuzz_formats tests/formats/fuzz_formats.cpp)
  target_link_libraries(fuzz_formats PRIVATE quibra_formats)
  target_compile_options(fuzz_formats PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_formats PRIVATE -fsanitize=fuzzer)
endif()
# One harness a format whose library is opened at run time (fuzz_webp, fuzz_avif, ...), each
# seeded with its format's fixtures (tests/fuzz/NAME.seeds), for the formats this build reads.
if(QUIBRA_FUZZ)
  foreach(format IN ITEMS Webp Avif Heif Jxl Tiff)
    string(TOUPPER ${format} upper)
    string(TOLOWER ${format} lower)
    if(QUIBRA_FORMATS_${upper})
      add_executable(fuzz_${lower} tests/formats/fuzz_library_format.cpp)
      target_compile_definitions(fuzz_${lower} PRIVATE FUZZ_FORMAT=${format})
      if(format STREQUAL "Webp")
        target_compile_definitions(fuzz_${lower} PRIVATE FUZZ_FRAMES)
      endif()
      target_link_libraries(fuzz_${lower} PRIVATE quibra_formats)
      target_compile_options(fuzz_${lower} PRIVATE -fsanitize=fuzzer)
      target_link_options(fuzz_${lower} PRIVATE -fsanitize=fuzzer)
    endif()
  endforeach()
endif()

