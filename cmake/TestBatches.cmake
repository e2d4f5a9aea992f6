# Test files compiled in batches.
#
# Every test file instantiates the same field, node and test-framework templates; a batch of files in one
# translation unit pays for them once, which makes the test programs about three times faster to build.
# Each file in a batch is wrapped in a namespace of its own, so that helpers in two files' anonymous
# namespaces never meet. The files' includes are hoisted above the wrappers (a header's second inclusion
# inside a wrapper is then empty). A named namespace a file opens (`core`, or one a test header declares)
# is reached from inside the wrapper through a wrapper-local namespace of that name that uses the real one.
#
# Files that include system headers with macros of their own (X11's None and Bool, GL, the image and sound
# libraries, or the GL test support headers) are batched only with each other, so the macros never reach a
# file that does not expect them. A file compiles alone when it has preprocessor logic of its own or
# defines what a shared test header declares (the support folders, or a header of the same name beside it:
# a wrapper would move the definitions away from the declarations).

# Sets ${out_var} to the includes of ${source}, absolute where they name a file beside it.
function(kelvra_test_file_includes source out_var)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(dir "${source}" DIRECTORY)
  set(includes "")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(name "${CMAKE_MATCH_1}")
      if(EXISTS "${dir}/${name}")
        set(line "#include \"${dir}/${name}\"")
      endif()
    endif()
    list(APPEND includes "${line}")
  endforeach()
  set(${out_var} "${includes}" PARENT_SCOPE)
endfunction()

# Sets ${batchable_var} to the kind of batch ${source} may join (plain, system) or to alone, and
# ${namespaces_var} to the named top-level namespaces it opens.
function(kelvra_test_file_traits source batchable_var namespaces_var)
  file(READ "${source}" text)
  set(batchable plain)
  if(text MATCHES "#include <(X11|GL|EGL|SDL|AL|jpeglib|png|openjpeg|libav|ode|gtk|gdk|glib)"
     OR text MATCHES "#include \"[^\"]*(TestSupport|SnapshotPixels|VirtualController|FFmpegStream)\\.h\"")
    set(batchable system)
  endif()
  # A file that goes with a header of the same name defines what the header declares.
  string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
  # An include through a macro (FreeType's FT_FREETYPE_H) cannot be hoisted.
  if(text MATCHES "#[ \t]*(define|if)" OR text MATCHES "#[ \t]*include[ \t]+[A-Za-z_]"
     OR source MATCHES "/support/" OR EXISTS "${header}")
    set(batchable alone)
  endif()
  string(REGEX MATCHALL "\nnamespace [A-Za-z_][A-Za-z_:]* *{" openings "\n${text}")
  set(namespaces "")
  foreach(opening ${openings})
    string(REGEX REPLACE "^\nnamespace ([A-Za-z_:]+).*$" "\\1" name "${opening}")
    list(APPEND namespaces "${name}")
  endforeach()
  list(REMOVE_DUPLICATES namespaces)
  set(${batchable_var} ${batchable} PARENT_SCOPE)
  set(${namespaces_var} "${namespaces}" PARENT_SCOPE)
endfunction()

# Adds ${ARGN} to ${target} as batches of at most ${batch_size} files; files that cannot be batched are
# added as they are.
function(kelvra_add_batched_test_sources target batch_size)
  set(sources ${ARGN})
  list(SORT sources)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(header_namespaces "")
  foreach(header ${headers})
    file(STRINGS "${header}" openings REGEX "^namespace [A-Za-z_][A-Za-z_:]* *{")
    foreach(opening ${openings})
      string(REGEX REPLACE "^namespace ([A-Za-z_:]+).*$" "\\1" name "${opening}")
      list(APPEND header_namespaces "${name}")
    endforeach()
  endforeach()
  set(batch_dir "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}")
  file(MAKE_DIRECTORY "${batch_dir}")
  set(plain "")
  set(system "")
  set(alone "")
  foreach(source ${sources})
    kelvra_test_file_traits("${source}" batchable namespaces)
    list(APPEND ${batchable} "${source}")
    # A batch holds its files' includes: an edit of a batched file configures again, so that a changed
    # include list reaches its batch.
    if(NOT batchable STREQUAL "alone")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    endif()
  endforeach()

  set(batch_sources "")
  set(index 0)
  foreach(kind plain system)
  set(pending ${${kind}})
  list(LENGTH pending remaining)
  while(remaining GREATER 0)
    set(head "// Generated from the test files below; edit those.\n")
    set(body "")
    foreach(file_index RANGE 1 ${batch_size})
      list(LENGTH pending remaining)
      if(remaining EQUAL 0)
        break()
      endif()
      list(POP_FRONT pending source)
      kelvra_test_file_includes("${source}" includes)
      foreach(include ${includes})
        string(APPEND head "${include}\n")
      endforeach()
      kelvra_test_file_traits("${source}" batchable namespaces)
      set(wrapper "kelvra_test_batch_file_${file_index}")
      # The wrapper-local namespaces: `core`, and those of the file's namespaces a test header declares.
      set(shared core)
      foreach(name ${namespaces})
        if(name IN_LIST header_namespaces)
          list(APPEND shared "${name}")
        endif()
      endforeach()
      list(REMOVE_DUPLICATES shared)
      foreach(name ${shared})
        string(APPEND body "namespace ${wrapper}::${name} { using namespace ::${name}; }\n")
      endforeach()
      string(APPEND body "namespace ${wrapper} {\n#include \"${source}\"\n}  // namespace ${wrapper}\n")
    endforeach()
    set(batch_file "${batch_dir}/batch_${index}.cpp")
    # Written only when changed, so that a reconfigure does not rebuild every batch.
    set(content "${head}\n${body}")
    set(old "")
    if(EXISTS "${batch_file}")
      file(READ "${batch_file}" old)
    endif()
    if(NOT old STREQUAL content)
      file(WRITE "${batch_file}" "${content}")
    endif()
    list(APPEND batch_sources "${batch_file}")
    math(EXPR index "${index} + 1")
    list(LENGTH pending remaining)
  endwhile()
  endforeach()
  file(GLOB stale "${batch_dir}/batch_*.cpp")
  list(REMOVE_ITEM stale ${batch_sources} "")
  if(stale)
    file(REMOVE ${stale})
  endif()
  target_sources(${target} PRIVATE ${alone} ${batch_sources})
endfunction()
