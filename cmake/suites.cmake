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
# the emulator, which would otherwise be started once for every case.
function(blockfall_register_tests target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
