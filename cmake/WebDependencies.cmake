# The WebAssembly build (emcmake): the system's header-only libraries, each through a folder of its own,
# since the machine's /usr/include as a whole holds headers made for the desktop's C library. SDL, epoxy,
# EGL and OpenSSL have no part here: the browser's WebGL 2, Web Audio and a JavaScript cipher stand in.
set(SKARN_WEB_HEADERS_DIR ${PROJECT_BINARY_DIR}/web-headers)
function(skarn_web_header_folder name source)
  if(NOT IS_DIRECTORY ${source})
    message(FATAL_ERROR "the web build needs ${source} (Debian's header-only package for ${name})")
  endif()
  file(MAKE_DIRECTORY ${SKARN_WEB_HEADERS_DIR}/${name})
  set(link ${SKARN_WEB_HEADERS_DIR}/${name}/${name})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endif()
endfunction()

skarn_web_header_folder(glm /usr/include/glm)
skarn_web_header_folder(nlohmann /usr/include/nlohmann)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${SKARN_WEB_HEADERS_DIR}/glm)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SKARN_WEB_HEADERS_DIR}/nlohmann)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE /usr/include/stb)
# No threads in the browser build (they would need cross-origin isolation): an empty stand-in target.
add_library(Threads::Threads INTERFACE IMPORTED)

if(SKARN_BUILD_TESTS)
  include(cmake/WebGoogleTest.cmake)
endif()
