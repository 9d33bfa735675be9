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
# tests a CTest label, PROPERTIES other test properties (name value ...), PREFIX goes before
# each case's name (for suites whose cases other suites have too).
function(blockfall_register_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 suite "" "PREFIX" "LABELS;PROPERTIES")
  set(properties ${suite_PROPERTIES})
  if(suite_LABELS)
    list(APPEND properties LABELS "${suite_LABELS}")
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    if(properties)
      set_tests_properties(${target} PROPERTIES ${properties})
    endif()
  elseif(properties)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${suite_PREFIX}"
                         PROPERTIES ${properties})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${suite_PREFIX}")
  endif()
endfunction()

# The rules of platform/backend.h held on one backend (tests/platform/contract): a suite
# named target on platform_library, the library that defines the backend's functions. KEYS
# is the source that presses keys on that backend (contract_keys.h), none when it has no
# way to (the key cases are then skipped); PROPERTIES its tests' properties (name value ...).
function(blockfall_contract_suite target platform_library)
  cmake_parse_arguments(PARSE_ARGV 2 contract "" "KEYS" "PROPERTIES")
  set(contract_folder ${PROJECT_SOURCE_DIR}/tests/platform/contract)
  if(NOT contract_KEYS)
    set(contract_KEYS ${contract_folder}/no_keys.cpp)
  endif()
  add_executable(${target} ${contract_folder}/contract_test.cpp ${contract_KEYS})
  target_include_directories(${target} PRIVATE ${contract_folder})
  target_link_libraries(${target} PRIVATE ${platform_library} blockfall_picture
                                          blockfall_test_cases GTest::gtest_main)
  blockfall_register_tests(${target} PREFIX ${target}. PROPERTIES ${contract_PROPERTIES})
endfunction()
