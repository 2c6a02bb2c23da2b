cmake_minimum_required(VERSION 3.25)
# Fails when the layers stop being layers: a layer that uses a layer declared after it (so two
# layers could use each other), or a source file that includes a folder its library may not use,
# in either form of #include. The table comes from the layer() declarations in
# src/CMakeLists.txt, in their order: "|folder:used,used,...|folder:...".
# cmake -DSRC=<src dir> -DTABLE=<table> -P layering_check.cmake
# A program's main file is not checked: it links whatever its program needs.
string(REPLACE "|" ";" entries "${TABLE}")
set(folders)
set(violations "")
foreach(entry IN LISTS entries)
  if(entry STREQUAL "")
    continue()
  endif()
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 folder)
  list(SUBLIST parts 1 -1 uses)
  string(REPLACE "," ";" uses "${uses}")
  # The declarations are an order: only what is declared above can be used, so no two layers
  # can reach each other.
  foreach(used IN LISTS uses)
    list(FIND folders "${used}" found)
    if(found EQUAL -1)
      string(APPEND violations
             "  ${folder}/ uses ${used}/, which is not declared before it in src/CMakeLists.txt\n")
    endif()
  endforeach()
  set(allowed_${folder} ${folder} ${uses})
  list(APPEND folders ${folder})
endforeach()

# "x/y.h" and <x/y.h> alike, also written from a neighbouring folder ("../x/y.h"): x is the
# folder used when it is a folder of src (<CLI/CLI.hpp> and <sys/stat.h> are not).
set(include_line "^[ \t]*#[ \t]*include[ \t]*[\"<](\\./|\\.\\./)*([^\"<>/]+)/")
foreach(folder IN LISTS folders)
  file(GLOB files "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
  list(FILTER files EXCLUDE REGEX "_main\\.cpp$")
  foreach(path IN LISTS files)
    file(STRINGS "${path}" includes REGEX "${include_line}")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "${include_line}" ignored "${line}")
      set(used "${CMAKE_MATCH_2}")
      if(NOT IS_DIRECTORY "${SRC}/${used}")
        continue()
      endif()
      list(FIND allowed_${folder} "${used}" found)
      if(found EQUAL -1)
        file(RELATIVE_PATH rel "${SRC}" "${path}")
        string(APPEND violations "  ${rel} includes ${used}/, which ${folder}/ may not use\n")
      endif()
    endforeach()
  endforeach()
endforeach()
# Every folder under src must be declared as a layer.
file(GLOB entries LIST_DIRECTORIES true "${SRC}/*")
foreach(path IN LISTS entries)
  if(IS_DIRECTORY "${path}")
    get_filename_component(name "${path}" NAME)
    list(FIND folders "${name}" found)
    if(found EQUAL -1)
      string(APPEND violations "  ${name}/ is no declared layer\n")
    endif()
  endif()
endforeach()
if(violations)
  message(FATAL_ERROR "The layers are crossed:\n${violations}")
endif()
list(LENGTH folders count)
message(STATUS "${count} layers in order, every include within its layer's uses")
