# Every outside library comes from the system's packages; nothing is vendored.
# Each is exposed as an imported target named tvk::<name>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(TOMMATH REQUIRED IMPORTED_TARGET libtommath)
# SHA-256 of the login's proof of work (Debian's LZMA SDK leaves out its own).
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
# The desktop's secret service, where the credential store keeps secrets when
# a session bus is there.
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
# The session bus, over which the desktop portal shows the folder chooser.
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)

# Outside libraries that Debian also ships as static archives, and whose
# licences let a program carry them (public domain, MIT, BSD-style, zlib,
# libpng, FreeType), are linked into the programs from the archives. Each
# shared library a program needs is one more object the loader maps and
# relocates before main, and one more scope that every symbol look-up of the
# OpenGL driver searches while the window opens. The archives' symbols stay
# out of the programs' exported ones, so a library opened later (libcurl,
# Mesa) keeps to its own copy. nettle (LGPL) and libstdc++ stay shared.
option(TVK_LINK_ARCHIVES "Link the outside libraries that have static archives from them" ON)

# The archive lib<name>.a in <out>, or nothing when there is none or
# archives are not wanted.
function(_tvk_find_archive out name)
  set(${out} "" PARENT_SCOPE)
  if(TVK_LINK_ARCHIVES)
    find_library(TVK_ARCHIVE_${name} NAMES lib${name}.a)
    if(TVK_ARCHIVE_${name})
      set(${out} ${TVK_ARCHIVE_${name}} PARENT_SCOPE)
    endif()
  endif()
endfunction()

# _tvk_use_archive(<imported target> <archive name> [ARCHIVES <names>...]
#                  [NEEDS <libraries>...]): points the target at lib<name>.a,
# with the archives it needs after it, when all of them are there; else the
# target stays shared.
function(_tvk_use_archive target name)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;NEEDS" ${ARGN})
  set(_archives)
  foreach(_name IN ITEMS ${name} ${ARG_ARCHIVES})
    _tvk_find_archive(_path ${_name})
    if(NOT _path)
      return()
    endif()
    list(APPEND _archives ${_path})
  endforeach()
  foreach(_name IN ITEMS ${name} ${ARG_ARCHIVES})
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_OPTIONS "LINKER:--exclude-libs=lib${_name}.a")
  endforeach()
  list(POP_FRONT _archives _archive)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${_archive} ${_archives} ${ARG_NEEDS})
  else()
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${_archive} IMPORTED_LOCATION_RELEASE ${_archive})
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${_archives} ${ARG_NEEDS})
  endif()
endfunction()

_tvk_use_archive(ZLIB::ZLIB z)
_tvk_use_archive(BZip2::BZip2 bz2)
_tvk_use_archive(PNG::PNG png16 NEEDS m)
_tvk_use_archive(Freetype::Freetype freetype ARCHIVES brotlidec brotlicommon NEEDS PNG::PNG ZLIB::ZLIB m)
_tvk_use_archive(SQLite::SQLite3 sqlite3 NEEDS m ${CMAKE_DL_LIBS} Threads::Threads)
_tvk_use_archive(PkgConfig::TOMMATH tommath)
# GLEW's archive needs only the GLX entry points, which OpenGL::GLX brings
# (the shared GLEW pulled in the legacy libGL, libX11 and libGLU as well).
_tvk_use_archive(PkgConfig::GLEW GLEW NEEDS OpenGL::GLX)

add_library(tvk::sdl2 ALIAS PkgConfig::SDL2)
add_library(tvk::glew INTERFACE IMPORTED)
target_link_libraries(tvk::glew INTERFACE PkgConfig::GLEW OpenGL::OpenGL OpenGL::GLX)
add_library(tvk::jsoncpp ALIAS PkgConfig::JSONCPP)
add_library(tvk::tommath ALIAS PkgConfig::TOMMATH)
add_library(tvk::nettle ALIAS PkgConfig::NETTLE)
add_library(tvk::secret ALIAS PkgConfig::LIBSECRET)
add_library(tvk::dbus ALIAS PkgConfig::DBUS)
add_library(tvk::sqlite3 ALIAS SQLite::SQLite3)
add_library(tvk::zlib ALIAS ZLIB::ZLIB)
add_library(tvk::bzip2 ALIAS BZip2::BZip2)
add_library(tvk::png ALIAS PNG::PNG)
add_library(tvk::freetype ALIAS Freetype::Freetype)
add_library(tvk::curl ALIAS CURL::libcurl)
add_library(tvk::threads ALIAS Threads::Threads)

# stb is header-only in Debian (/usr/include/stb); one translation unit of the
# library that uses a part defines its implementation macro.
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
add_library(tvk::stb INTERFACE IMPORTED)
target_include_directories(tvk::stb INTERFACE ${STB_INCLUDE_DIR})
# stb_vorbis decodes downloaded data: it is linked from the distribution's
# library (libstb), which the distribution keeps patched, rather than
# compiled in from the header's implementation.
find_library(STB_LIBRARY stb REQUIRED)
add_library(tvk::stb_vorbis INTERFACE IMPORTED)
target_include_directories(tvk::stb_vorbis INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(tvk::stb_vorbis INTERFACE ${STB_LIBRARY})
_tvk_use_archive(tvk::stb_vorbis stb NEEDS m)

pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# Its archive needs stb's font and rectangle packers.
_tvk_use_archive(PkgConfig::IMGUI imgui ARCHIVES stb NEEDS m)
add_library(tvk::imgui ALIAS PkgConfig::IMGUI)

# The LZMA SDK comes as C sources (lzma-dev) that we compile in as one library.
find_path(LZMA_SDK_DIR LzmaDec.c PATHS /usr/include/lzma REQUIRED NO_DEFAULT_PATH)
add_library(tvk_lzma_sdk STATIC ${LZMA_SDK_DIR}/LzmaDec.c)
target_include_directories(tvk_lzma_sdk SYSTEM PUBLIC ${LZMA_SDK_DIR})
target_compile_options(tvk_lzma_sdk PRIVATE -w)
# In the fuzz build the SDK's range decoder keeps its address and
# undefined-behaviour checks but traces no coverage: its loop runs for every
# byte of a compressed group or index, and tracing each of its comparisons
# made it most of the run of every target that reads such containers. Our
# side of it (the container's header, sizes and the decoder's result) is
# traced as before.
if(TVK_FUZZ)
  target_compile_options(tvk_lzma_sdk PRIVATE
    -fsanitize-coverage-allowlist=${PROJECT_SOURCE_DIR}/fuzz/coverage/none.txt)
endif()
add_library(tvk::lzma ALIAS tvk_lzma_sdk)

# Its encoder (single-threaded) is used only by the fixture encoders in
# tools/cachegen; the client itself only decodes.
add_library(tvk_lzma_sdk_encoder STATIC ${LZMA_SDK_DIR}/LzmaEnc.c ${LZMA_SDK_DIR}/LzFind.c)
target_include_directories(tvk_lzma_sdk_encoder SYSTEM PUBLIC ${LZMA_SDK_DIR})
target_compile_definitions(tvk_lzma_sdk_encoder PUBLIC _7ZIP_ST)
target_compile_options(tvk_lzma_sdk_encoder PRIVATE -w)
add_library(tvk::lzma_encoder ALIAS tvk_lzma_sdk_encoder)

# The Vorbis encoder makes tone fixtures in tools/cachegen only.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
add_library(tvk::vorbisenc ALIAS PkgConfig::VORBISENC)
