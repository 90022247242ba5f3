# ng_module(NAME DEPS <targets...> LIBS <libraries...>)
# Builds engine/<NAME>/*.cpp into the shared library ng_<NAME>. Shared, so that every type
# registration in it runs when the library loads. Sources are globbed so that adding a file to
# a module never needs an edit here.
function(ng_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS;INCLUDES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(ng_${name} SHARED ${srcs})
    target_include_directories(ng_${name} PUBLIC ${NG_ROOT} ${M_INCLUDES})
    target_link_libraries(ng_${name} PUBLIC ${M_DEPS} ${M_LIBS})
  else()
    add_library(ng_${name} INTERFACE)
    target_include_directories(ng_${name} INTERFACE ${NG_ROOT} ${M_INCLUDES})
    target_link_libraries(ng_${name} INTERFACE ${M_DEPS} ${M_LIBS})
  endif()
  if(srcs)
    target_compile_definitions(ng_${name} PUBLIC NG_CONTENT_DIR="${NG_CONTENT_DIR}")
  else()
    target_compile_definitions(ng_${name} INTERFACE NG_CONTENT_DIR="${NG_CONTENT_DIR}")
  endif()
endfunction()

# ng_test(NAME DEPS <targets...>): one GoogleTest executable from the *.cpp of the calling
# folder, registered with CTest test by test.
function(ng_test name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  # Game libraries call each other and resolve when the executable loads: link them all.
  if(TARGET ng_game AND NOT name MATCHES "^(core_math|prefs|scene|data|tasks)$")
    target_link_libraries(test_${name} PRIVATE ng_game)
  endif()
  target_compile_definitions(test_${name} PRIVATE NG_TEST_ARTIFACTS="${CMAKE_BINARY_DIR}/test-artifacts")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# ng_game_module(NAME DEPS <targets...>): game/<NAME>/*.cpp into the shared library ng_game_<NAME>.
# Game libraries may call one another freely: their symbols resolve when the executable (which
# links every game library through ng_game) loads, so game modules among DEPS are not linked
# here; that keeps mutual calls (flow and ui, flow and story) from making link cycles.
function(ng_game_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  list(FILTER M_DEPS EXCLUDE REGEX "^ng_game_")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(ng_game_${name} SHARED ${srcs})
    target_include_directories(ng_game_${name} PUBLIC ${NG_ROOT})
    target_link_libraries(ng_game_${name} PUBLIC ${M_DEPS})
  else()
    add_library(ng_game_${name} INTERFACE)
    target_include_directories(ng_game_${name} INTERFACE ${NG_ROOT})
    target_link_libraries(ng_game_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()
