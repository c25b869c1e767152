# One target per layer of src/layers.txt, each seeing only the headers it may include.
#
# A layer's public include folder is made in the build tree, holding a link to each of its
# source folders under its usual path (build/include/core/engine/core -> src/engine/core), so
# `#include "engine/core/Engine.h"` reads the same everywhere, new files are seen at once, and
# a target finds only the headers of the layers it links. Outside libraries installed in the
# system's include folder (JSON, the SQLite wrapper, SDL's folder, ...) would be found by any
# target, so each layer also gets a fence: a private include folder, searched before the
# system's, whose copies of the headers of the libraries out of its reach stop the compile
# with a message that names this table.
include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)

set(SMOULDER_LAYER_TABLE ${CMAKE_SOURCE_DIR}/src/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SMOULDER_LAYER_TABLE})
smoulder_read_layers(${SMOULDER_LAYER_TABLE})
set(SMOULDER_LAYER_INCLUDE ${CMAKE_BINARY_DIR}/include)
set(SMOULDER_LAYER_FENCE ${CMAKE_BINARY_DIR}/fence)
# Made afresh at every configure, so a folder that left a layer leaves its folder too (the
# removal takes the links, never what they point to).
file(REMOVE_RECURSE ${SMOULDER_LAYER_INCLUDE} ${SMOULDER_LAYER_FENCE})

# The target name of a layer's library.
function(smoulder_layer_target layer out)
  set(${out} smoulder_${layer} PARENT_SCOPE)
endfunction()

# The sources of a layer: every .cpp in its folders, less those of a layer with a deeper folder.
function(smoulder_layer_sources layer out)
  set(sources)
  foreach(folder IN LISTS SMOULDER_LAYER_${layer}_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    foreach(file IN LISTS found)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${file})
      smoulder_layer_of(${rel} owner)
      if(owner STREQUAL layer)
        list(APPEND sources ${file})
      endif()
    endforeach()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The headers of `library` found in the compiler's own include folders, as the paths an
# include names them by.
function(smoulder_library_system_headers library out)
  set(headers)
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    foreach(start IN LISTS SMOULDER_LIBRARY_${library}_HEADERS)
      if(start MATCHES "/$")
        file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/${start}*)
      else()
        file(GLOB found LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/${start}*)
      endif()
      list(APPEND headers ${found})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# The outside libraries a layer's code may meet: its own and those of the layers in its reach.
function(smoulder_layer_libraries layer out)
  smoulder_layer_reach(${layer} reach)
  set(libraries)
  foreach(l IN LISTS layer reach)
    list(APPEND libraries ${SMOULDER_LAYER_${l}_LIBS})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# Gives `target` (the layer's library, or the app) the layer's include folder, its fence and
# its links: the layers it names and its own outside libraries.
function(smoulder_layer_wire layer target)
  set(root ${SMOULDER_LAYER_INCLUDE}/${layer})
  foreach(folder IN LISTS SMOULDER_LAYER_${layer}_FOLDERS)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  set(fence ${SMOULDER_LAYER_FENCE}/${layer})
  file(MAKE_DIRECTORY ${fence})
  smoulder_layer_libraries(${layer} reachable)
  foreach(library IN LISTS SMOULDER_LIBRARIES)
    if(NOT library IN_LIST reachable)
      smoulder_library_system_headers(${library} headers)
      foreach(header IN LISTS headers)
        file(WRITE ${fence}/${header}
          "#error \"the ${layer} layer may not include ${header} (${library}): src/layers.txt says which layers may\"\n")
      endforeach()
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
  target_include_directories(${target} PRIVATE ${fence})
  foreach(use IN LISTS SMOULDER_LAYER_${layer}_USES)
    smoulder_layer_target(${use} used)
    target_link_libraries(${target} ${scope} ${used})
  endforeach()
  foreach(library IN LISTS SMOULDER_LAYER_${layer}_LIBS)
    target_link_libraries(${target} ${scope} ${SMOULDER_LIBRARY_${library}_TARGETS})
  endforeach()
endfunction()

# Every layer but the app as a static library, in table order (a layer only uses those above).
function(smoulder_layer_libraries_all warnings)
  foreach(layer IN LISTS SMOULDER_LAYERS)
    if(layer STREQUAL "app")
      continue()
    endif()
    smoulder_layer_target(${layer} target)
    smoulder_layer_sources(${layer} sources)
    if(NOT sources)  # a layer whose code has not been written yet
      set(sources ${CMAKE_BINARY_DIR}/empty_${layer}.cpp)
      file(WRITE ${sources} "")
    endif()
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE ${warnings})
    smoulder_layer_wire(${layer} ${target})
  endforeach()
endfunction()

# A test that a file of `layer` including `allowed` and then `forbidden` ("engine/sdl/Sdl.h",
# or <nlohmann/json.hpp> for an outside library) does not compile, for the reason expected:
# the forbidden header not found, or the fence's error. The allowed header comes first, so
# flags that found nothing at all would fail the test instead of passing it.
function(smoulder_layer_probe layer allowed forbidden)
  if(layer STREQUAL "app")
    set(target smoulder)
  else()
    smoulder_layer_target(${layer} target)
  endif()
  string(REGEX REPLACE "^<(.*)>$" "\\1" header "${forbidden}")
  string(MAKE_C_IDENTIFIER "${layer}_${header}" name)
  set(probe ${CMAKE_BINARY_DIR}/layer-probes/${name}.cpp)
  if(forbidden MATCHES "^<")
    set(line "#include ${forbidden}")
  else()
    set(line "#include \"${forbidden}\"")
  endif()
  file(WRITE ${probe} "// A ${layer} file that includes what it may not: it must not compile.\n"
                      "#include \"${allowed}\"\n${line}\n")
  string(REPLACE "." "\\." pattern "${header}")
  if(forbidden MATCHES "^<")
    set(expect "may not include ${pattern}")
  else()
    set(expect "${pattern}'?: No such file|'${pattern}' file not found")
  endif()
  add_test(NAME "layers/${layer}-cannot-include-${header}"
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
      "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>" ${probe}
    COMMAND_EXPAND_LISTS)
  set_tests_properties("layers/${layer}-cannot-include-${header}" PROPERTIES
    PASS_REGULAR_EXPRESSION "${expect}" LABELS layers)
endfunction()
