# How the project is compiled and linked, chosen for a short build from a clean clone:
# - the default build type is Release at -O2 (no debug information: writing it made every
#   object a third slower to compile, and nobody starting the program reads it; -O3 cost
#   another 7% for nothing measurable here). -DCMAKE_BUILD_TYPE=RelWithDebInfo gives it back
#   for a debugging session.
# - Release builds take Debian's hardening flags (dpkg-buildflags), so that the build a
#   developer runs and tests is the one the Debian package is made from (no second build).
# - the linker is lld when it is installed (setup.sh installs it): it links the program and
#   the test executables several times faster than the default one.
# - precompiled headers for the heavy headers (the standard library, nlohmann::json, fmt,
#   GoogleTest) in the libraries with many sources (see ordinex_precompile()), and one that
#   every test executable shares (cmake/OrdinexTesting.cmake).

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

# The sanitizer build (Debug) keeps line tables only (-g1): its reports still name file and
# line, and a test source compiles about a tenth faster than with full debug information.
# It stays at -O0: -O1 would run its tests faster but doubled the compile time of a test
# source, and the build is most of that stage.
if(ORDINEX_SANITIZE)
  set(CMAKE_CXX_FLAGS_DEBUG "-g1")
  set(CMAKE_C_FLAGS_DEBUG "-g1")
endif()

option(ORDINEX_HARDENING "Release builds take Debian's hardening flags (dpkg-buildflags)" ON)
if(ORDINEX_HARDENING AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ORDINEX_SANITIZE
   AND NOT ORDINEX_FUZZ)
  find_program(ORDINEX_DPKG_BUILDFLAGS dpkg-buildflags)
  if(ORDINEX_DPKG_BUILDFLAGS)
    # ordinex_debian_flags(<CPPFLAGS|CXXFLAGS|LDFLAGS> <out>): the flags as a list, without
    # -g (the package is stripped) and without -ffile-prefix-map (it only rewrites the
    # paths written into debug information, and a path in the flags would keep one work
    # tree's compiler cache from serving another's).
    function(ordinex_debian_flags kind out)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${ORDINEX_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${text}")
      list(FILTER flags EXCLUDE REGEX "^-g$|^-ffile-prefix-map=|^-O[0-9s]?$")
      set(${out} ${flags} PARENT_SCOPE)
    endfunction()
    ordinex_debian_flags(CPPFLAGS cpp_flags)
    ordinex_debian_flags(CXXFLAGS cxx_flags)
    ordinex_debian_flags(LDFLAGS ld_flags)
    add_compile_options(${cpp_flags} ${cxx_flags})
    add_link_options(${ld_flags})
  endif()
endif()

option(ORDINEX_LLD "Link with lld when it is installed" ON)
if(ORDINEX_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ORDINEX_HAVE_LLD)
  if(ORDINEX_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# A compiler cache cannot keep objects compiled with a precompiled header (not without
# settings of its own), so with a compiler launcher they are off unless asked for. Unity
# builds stay on everywhere: a name that two sources of a batch both define at file scope
# breaks the batch, and every build should meet that as the test command's does.
if(CMAKE_CXX_COMPILER_LAUNCHER OR DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  set(ordinex_pch_default OFF)
else()
  set(ordinex_pch_default ON)
endif()
option(ORDINEX_PCH "Precompiled headers in the targets with many sources" ${ordinex_pch_default})
option(ORDINEX_UNITY "Unity builds of the libraries (sources compiled in batches)" ON)

set(ORDINEX_PCH_HEADERS
  <algorithm> <chrono> <filesystem> <functional> <map> <memory> <optional> <string>
  <string_view> <thread> <vector> <fmt/format.h> <nlohmann/json.hpp>)
set(ORDINEX_PCH_TEST_HEADERS ${ORDINEX_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# ordinex_precompile(<target> <headers...>): the target compiles the headers once (a
# precompiled header of its own, made with its flags) when it has at least four sources:
# making one costs about as much as compiling four of its sources without it.
function(ordinex_precompile target)
  if(NOT ORDINEX_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER_EQUAL 4)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# ordinex_unity(<target> [SKIP <sources...>]): the target's sources are compiled in batches
# of eight, one compiler run per batch, so the headers and the templates they instantiate are
# compiled once per batch instead of once per source (a third less processor time on the
# libraries, beside the precompiled headers). Sources listed after SKIP are compiled alone:
# names of their own that other sources of the target also use at file scope. A new source
# that clashes so is either given a name of its own or added to the SKIP list.
function(ordinex_unity target)
  if(NOT ORDINEX_UNITY)
    return()
  endif()
  cmake_parse_arguments(U "" "" "SKIP" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source ${U_SKIP})
    set_source_files_properties(${dir}/${source} DIRECTORY ${dir}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
