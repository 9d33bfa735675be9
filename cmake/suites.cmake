# GoogleTest for the suites, and how a suite becomes CTest tests. Included by the
# CMakeLists.txt of a backend whose suites run, before it adds its test folders, which
# then all see it.
if(CMAKE_CROSSCOMPILING)
  include(${PROJECT_SOURCE_DIR}/cmake/googletest_from_source.cmake)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# One CTest test per GoogleTest case; a cross-compiled suite is one test, run whole under
# the emulator, which would otherwise be started once for every case. LABELS gives its
# tests CTest labels.
function(blockfall_register_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 suite "" "" LABELS)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    if(suite_LABELS)
      set_tests_properties(${target} PROPERTIES LABELS "${suite_LABELS}")
    endif()
  elseif(suite_LABELS)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${suite_LABELS}")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
