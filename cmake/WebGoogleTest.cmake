# GoogleTest from Debian's sources (googletest package), compiled for WebAssembly with the tests: the
# machine's libgtest is built for the desktop only. No threads in this build.
set(SKARN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources for the web build's tests")
if(NOT EXISTS ${SKARN_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "the web build's tests need GoogleTest's sources in ${SKARN_GOOGLETEST_SOURCE} "
    "(Debian's googletest package), or configure with -DSKARN_BUILD_TESTS=OFF")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SKARN_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# (GoogleTest's own CMake names its targets GTest::gtest and GTest::gmock.)
