# GoogleTest built from Debian's sources (package googletest) for a cross-compiled build,
# where the build machine's own GoogleTest libraries cannot be linked.
set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It names its libraries GTest::gtest and GTest::gtest_main, as the installed package does.
# The tests are linked with link-time optimisation in a release build; GoogleTest itself
# gains nothing from it.
set_target_properties(gtest gtest_main PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
