# kv_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# A GoogleTest executable whose tests run headless; they find the built application
# folder (Language/, res/, data/) through the KORVELD_TEST_APP_DIR definition.
function(kv_test NAME)
  if(NOT KORVELD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} kv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${NAME} PRIVATE
    KORVELD_TEST_APP_DIR="${KORVELD_APP_DIR}"
    KORVELD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORVELD_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # scripts/run-test-binaries.sh runs each binary whole and shuffled.
  set_property(GLOBAL APPEND PROPERTY KV_TEST_BINARIES "$<TARGET_FILE:${NAME}>")
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kv_benchmark(NAME SOURCES a.cpp LIBS lib1)
function(kv_benchmark NAME)
  if(NOT KORVELD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${B_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
