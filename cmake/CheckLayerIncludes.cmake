# Refuses includes that run up the layers of lib/. Run as a script:
#   cmake -DROOT=<repository root> -DFILES="<file>;<file>..." -DALLOWED="<prefix>;..."
#         [-DSIBLINGS=ON] [-DSTAMP=<file written on success>] -P CheckLayerIncludes.cmake
# Every #include of each file (quoted or angle-bracketed) that names a file of this
# repository (found beside the file, one folder up, under ROOT or under ROOT/lib) must
# begin with one of the ALLOWED prefixes, or, with SIBLINGS, be a bare file name beside
# it. Anything else is a file above the layer: the check fails naming the file and the
# include, as it does for any include that climbs with "..". System and library headers
# (<string>, <nlohmann/json.hpp>) are no file of this repository and pass.
if(NOT DEFINED ROOT OR NOT DEFINED FILES)
  message(FATAL_ERROR "CheckLayerIncludes: ROOT and FILES must be given")
endif()

set(failures "")
foreach(file IN LISTS FILES)
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(included MATCHES "\\.\\.")
      string(APPEND failures "\n  ${file}: #include \"${included}\" climbs out of its folder")
      continue()
    endif()
    if(SIBLINGS AND EXISTS "${dir}/${included}" AND NOT included MATCHES "/")
      continue()
    endif()
    set(allowed FALSE)
    foreach(prefix IN LISTS ALLOWED)
      string(FIND "${included}" "${prefix}" at)
      if(at EQUAL 0)
        set(allowed TRUE)
      endif()
    endforeach()
    if(allowed)
      continue()
    endif()
    foreach(base "${dir}" "${dir}/.." "${ROOT}" "${ROOT}/lib")
      if(EXISTS "${base}/${included}")
        string(APPEND failures "\n  ${file}: #include \"${included}\" runs up the layers")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "CheckLayerIncludes: refused:${failures}")
endif()
if(DEFINED STAMP)
  file(WRITE "${STAMP}" "ok\n")
endif()
