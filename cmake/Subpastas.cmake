# Adds every subfolder of the current source folder that has a CMakeLists.txt, in name
# order. The shared folders (tests, benchmarks, tools, fuzz targets) hold one subfolder per
# subsystem, so each subsystem registers its own targets without touching the others.
function(pluviar_adiciona_subpastas)
  cmake_parse_arguments(ARG "" "" "EXCETO" ${ARGN})
  file(GLOB _subpastas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _subpastas)
  foreach(_sub IN LISTS _subpastas)
    if(_sub IN_LIST ARG_EXCETO)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_sub}/CMakeLists.txt)
      add_subdirectory(${_sub})
    endif()
  endforeach()
endfunction()
