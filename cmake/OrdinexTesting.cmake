# One precompiled header (the standard library, fmt, nlohmann::json, GoogleTest) that every
# test executable uses, made once instead of once per executable: under the sanitizer it took
# as long to make as two test sources to compile, and executables with few sources went
# without. Every test links fmt and nlohmann::json as this target does, so that all of them
# compile with the definitions the header was made with (GCC refuses it otherwise).
if(ORDINEX_PCH)
  set(ordinex_test_pch_source ${PROJECT_BINARY_DIR}/ordinex_test_pch.cpp)
  file(CONFIGURE OUTPUT ${ordinex_test_pch_source}
       CONTENT "// The source that the tests' shared precompiled header is made with.\n")
  add_library(ordinex_test_pch OBJECT ${ordinex_test_pch_source})
  target_link_libraries(ordinex_test_pch PRIVATE GTest::gtest GTest::gmock fmt::fmt
                        nlohmann_json::nlohmann_json Threads::Threads)
  target_precompile_headers(ordinex_test_pch PRIVATE ${ORDINEX_PCH_TEST_HEADERS})
endif()

# ordinex_add_test(<name> LABEL <unit|gui|e2e> SOURCES <files...> LIBS <targets...>
#                  [RESOURCE_LOCK <lock>] [ONE_PROCESS])
# Builds one GoogleTest executable and registers each of its tests with CTest, so that
# every test runs in a process of its own. With ONE_PROCESS the executable is one CTest
# test that runs all of its tests in one process: for a binary whose fixtures give every
# test a fresh start, where starting a process (and a Tk interpreter) per test costs more
# than the tests themselves. It prints only the failing tests, each by its name. Every test
# links the shared test support (test_support/).
function(ordinex_add_test name)
  cmake_parse_arguments(T "ONE_PROCESS" "LABEL;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ordinex_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main fmt::fmt nlohmann_json::nlohmann_json)
  if(TARGET ordinex_test_pch)
    target_precompile_headers(${name} REUSE_FROM ordinex_test_pch)
  endif()
  if(T_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY ORDINEX_UNIT_TEST_TARGETS ${name})
  endif()
  set(props LABELS ${T_LABEL})
  # Tests with windows share one X display: the agent finds widgets by screen point, so
  # another test's window on top would take the click. They run one at a time, which also
  # serializes everything that listens on the fixed automation port.
  if(T_LABEL STREQUAL "gui" OR T_LABEL STREQUAL "e2e")
    list(APPEND props RESOURCE_LOCK x_display)
  elseif(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  if(T_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ${props} TIMEOUT 900)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
                         PROPERTIES ${props} TIMEOUT 120)
  endif()
endfunction()
