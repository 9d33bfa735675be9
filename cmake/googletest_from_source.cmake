# GoogleTest built from Debian's sources (package googletest) for a cross-compiled build,
# where the build machine's own GoogleTest libraries cannot be linked.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It names its libraries GTest::gtest and GTest::gtest_main, as the installed package does.
