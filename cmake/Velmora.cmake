# Helpers shared by the folders' CMakeLists. Sources are found by glob, so a new file in a folder
# needs no edit here; re-run cmake (the globs are CONFIGURE_DEPENDS) and it is built.

# The test programs' own code (the checks, not the code they check, which keeps the build's level)
# is compiled at -Og with line tables only: about 40 % less compile time than -O2 -g, the checks
# run the same, and a failure's backtrace still names file and line. In the sanitizer pass the
# checks are built without optimizing (-O0 -g1): instrumented and optimized test code costs two to
# three times the compile time, and the sanitizers see at -O0 all they see at -O1.
if(VELMORA_SANITIZE)
  set(VELMORA_TEST_OPTIONS -O0 -g1)
else()
  set(VELMORA_TEST_OPTIONS -Og -g1)
endif()

# velmora_library(NAME <target> [LIBS <targets...>])
# A static library of every .cpp/.h in the calling folder, with that folder on its include path.
function(velmora_library)
  cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h|ui|qrc)$")
  file(GLOB cpp CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT cpp)
    return()
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS} PRIVATE velmora_warnings)
endfunction()

# velmora_gtest(NAME <target> [LIBS <targets...>])
# One GoogleTest program of every .cpp in the calling folder; its tests are discovered by ctest.
# Tests run with VELMORA_TEST_DATA pointing at tests/data and VELMORA_BIN at the programs.
function(velmora_gtest)
  cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main velmora_warnings)
  target_compile_options(${ARG_NAME} PRIVATE ${VELMORA_TEST_OPTIONS})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${ARG_NAME} PRIVATE
    VELMORA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    VELMORA_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
    VELMORA_BIN="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# velmora_qtests(LIBS <targets...>)
# One QtTest program per tst_*.cpp in the calling folder (each has its own QTEST_MAIN), run
# headless on the offscreen platform.
function(velmora_qtests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src} ${helpers})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test velmora_warnings)
    target_compile_options(${name} PRIVATE ${VELMORA_TEST_OPTIONS})
    target_compile_definitions(${name} PRIVATE
      VELMORA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
      VELMORA_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
      VELMORA_BIN="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;QT_FATAL_WARNINGS=0"
      TIMEOUT 300)
  endforeach()
endfunction()
