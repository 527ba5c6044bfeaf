# The test programs of the browser build, compiled to WebAssembly and run whole under node (ctest runs
# each program in one process: node's start-up per test case would cost more than the tests). They see
# the real file system (NODERAWFS) for their temporary folders and fixtures.
#
# What the browser platform does not have is left out: the desktop's own primitives (backend/desktop/:
# the window and sound, SDL), offscreen rendering (EGL), threads, and the tests that start the desktop
# program.
find_program(SKARN_NODE node REQUIRED)
set(SKARN_WEB_TEST_EXCLUDES
  "/platform/backend/desktop/"
  "/platform/core/LogThreadTest\\.cpp$"
  "/platform/render/Renderer[^/]*$"
  "/platform/backend/HeadlessBackendTest\\.cpp$"
  # The desktop HTTP primitive against a loopback listener thread (the page's fetch has no such server).
  "/platform/services/HttpClientTest\\.cpp$"
  # Its worker thread, and the online client's files written on disk (the page's go to localStorage at once).
  "/platform/storage/FileWriteQueueTest\\.cpp$"
  "/platform/loop/FrameLoopTest\\.cpp$"
  "/platform/ui/UiScreenshotTest\\.cpp$"
  # Death tests need fork.
  "/game/config/GameTest\\.cpp$")
# Test cases left out by name: those that check their work ran on another thread (the browser build
# runs it on the main loop: the service thread's own suite runs on both); those of the POSIX file medium,
# which write or read the stores' files on disk themselves (the browser's stores live in localStorage:
# platform/backend/web/LocalStorageFileSystemTest); those that capture the process's stdout and stderr,
# which node's runtime writes past the C library.
set(SKARN_WEB_TEST_EXCLUDED_CASES
  AdNetworkThreadTest.LoadsAnswerOnTheNetworkThreadAtTheFrameTheirLatencyHasPassed
  RemoteSettingsThreadTest.*
  CoreServicesTest.PostedTasksRunOnTheMainThreadAtTheStartOfALaterFrame
  AdsFacadeTest.TheDeviceAdapterForwardsTheNetworksEventsOnItsThread
  PreferencesStoreTest.*
  PreferencesStoreDirectory.*
  Steps/StoreFault.*
  Contents/UnreadableStoreFile.*
  LocalGameServicesTest.*
  SaveDataManagerTest.AGarbageStoreFileIsKeptThroughTwoFurtherRuns
  ThirdPartyManagerTest.RemoteSettingsFromTheServiceThreadAfterOneSecondStartTheServicesThen
  LogManagerTest.*)
list(JOIN SKARN_WEB_TEST_EXCLUDED_CASES ":" SKARN_WEB_TEST_FILTER)
set(SKARN_WEB_TEST_FILTER "-${SKARN_WEB_TEST_FILTER}")

function(skarn_web_test_suite name folder layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(pattern IN LISTS SKARN_WEB_TEST_EXCLUDES)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/TestMain.cpp)
  if(SKARN_COUNT_ALLOCATIONS)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:skarn_counting_new>)
  endif()
  skarn_layer_root(${name} ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(${name} PRIVATE ${layer} GTest::gtest GTest::gmock stb)
  target_compile_definitions(${name} PRIVATE SKARN_BINARY="skarn-is-not-built-for-node"
    SKARN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data" SKARN_BUILD_DIR="${CMAKE_BINARY_DIR}"
    SKARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SKARN_CMAKE_COMMAND="${CMAKE_COMMAND}")
  set_target_properties(${name} PROPERTIES SUFFIX ".js")
  target_link_options(${name} PRIVATE "SHELL:-s NODERAWFS=1" "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s ENVIRONMENT=node"
)
  skarn_warnings(${name})
  # As the desktop's test programs: the test code at -O1, the libraries under test at the build's level.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  # The machine's node runs this emscripten's output only without its experimental fetch.
  add_test(NAME ${name} COMMAND ${SKARN_NODE} --no-experimental-fetch $<TARGET_FILE:${name}>
    --gtest_filter=${SKARN_WEB_TEST_FILTER})
endfunction()

skarn_web_test_suite(platform_tests platform platform)
skarn_web_test_suite(framework_tests framework framework)
skarn_web_test_suite(game_tests game game)
skarn_web_test_suite(content_tests content content)
