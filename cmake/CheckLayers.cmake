# Fails when a source under src/ includes a header of a higher layer.
# Run as: cmake -DSRC_DIR=<src> [-DSTAMP=<file>] -P CheckLayers.cmake
#
# From the bottom: core; services and platform; render/caches and nodes/registry; the node folders; io;
# the renderer, media, runtime, physics and scripts; the application. A folder may include its own layer
# and every layer below it.

function(kelvra_layer_of path out_var)
  string(REGEX REPLACE "^src/" "" path "${path}")
  set(rank -1)
  if(path MATCHES "^core/")
    set(rank 0)
  elseif(path MATCHES "^(services|platform)/")
    set(rank 1)
  elseif(path MATCHES "^(render/caches|nodes/registry)/")
    set(rank 2)
  elseif(path MATCHES "^nodes/")
    set(rank 3)
  elseif(path MATCHES "^io/")
    set(rank 4)
  elseif(path MATCHES "^(render|image|media|runtime|physics|script|java)/")
    set(rank 5)
  elseif(path MATCHES "^app/")
    set(rank 6)
  endif()
  set(${out_var} ${rank} PARENT_SCOPE)
endfunction()

if(NOT SRC_DIR)
  message(FATAL_ERROR "CheckLayers: SRC_DIR is not set")
endif()
get_filename_component(root "${SRC_DIR}/.." ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${root}" "${SRC_DIR}/*.h" "${SRC_DIR}/*.cpp")

set(violations "")
foreach(source IN LISTS sources)
  kelvra_layer_of("${source}" from)
  if(from LESS 0)
    continue()
  endif()
  file(STRINGS "${root}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
    kelvra_layer_of("${header}" to)
    if(to GREATER from)
      list(APPEND violations "${source} includes ${header}")
    endif()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations count)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "${count} include(s) reach from a lower layer into a higher one "
                      "(docs/ARCHITECTURE.md, Layers):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
