# pellorin_area_library(NAME [RECURSIVE] DEPS...)
#   The static library of one source folder: every *.cpp in it (generated
#   tables included). Headers are included as "<folder>/<file>.h". With
#   RECURSIVE, an area split into subfolders: every *.cpp below the folder,
#   headers included as "<folder>/<subfolder>/<file>.h", and IDEs show one
#   group per subfolder. A folder with no sources yet gives an interface
#   library, so dependents still link.
function(pellorin_area_library name)
  cmake_parse_arguments(ARG "RECURSIVE" "" "DEPS" ${ARGN})
  if(ARG_RECURSIVE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    source_group(TREE ${CMAKE_CURRENT_SOURCE_DIR} FILES ${sources} ${headers})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
