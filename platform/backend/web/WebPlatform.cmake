# The browser build's platform (included by platform/CMakeLists.txt when building with emcmake).
#
# The cipher comes from the npm registry (noble's reviewed AES, PBKDF2 and HMAC), pinned by
# js/package-lock.json: installed into the build tree with `npm ci`, bundled with esbuild into one script
# (the global SkarnCrypto) that goes before the module's code, untouched by emscripten's JavaScript
# optimizer, which does not know its syntax (--extern-pre-js), and reached from C++ through the functions
# of js/library_skarn_crypto.js (--js-library).
set(web_js ${CMAKE_CURRENT_SOURCE_DIR}/backend/web/js)
set(web_npm ${PROJECT_BINARY_DIR}/web-npm)
set(web_crypto_bundle ${PROJECT_BINARY_DIR}/web-gen/skarn_crypto.js)
find_program(SKARN_NPM npm REQUIRED)
add_custom_command(OUTPUT ${web_npm}/node_modules/.package-lock.json
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_npm}
  COMMAND ${CMAKE_COMMAND} -E copy ${web_js}/package.json ${web_js}/package-lock.json ${web_npm}/
  COMMAND ${SKARN_NPM} ci --no-audit --no-fund --loglevel=error --prefix ${web_npm}
  DEPENDS ${web_js}/package.json ${web_js}/package-lock.json
  COMMENT "Installing the web build's JavaScript libraries (npm ci)")
# The entry is bundled from beside the installed packages, where their imports resolve.
add_custom_command(OUTPUT ${web_crypto_bundle}
  COMMAND ${CMAKE_COMMAND} -E copy ${web_js}/SkarnCrypto.entry.js ${web_npm}/
  COMMAND ${web_npm}/node_modules/.bin/esbuild ${web_npm}/SkarnCrypto.entry.js --bundle --format=iife
    --global-name=SkarnCrypto --target=es2017 --minify --log-level=warning --outfile=${web_crypto_bundle}
  WORKING_DIRECTORY ${web_npm}
  DEPENDS ${web_npm}/node_modules/.package-lock.json ${web_js}/SkarnCrypto.entry.js
  COMMENT "Bundling the web build's cipher (esbuild)")
add_custom_target(skarn_web_crypto DEPENDS ${web_crypto_bundle})
add_dependencies(platform skarn_web_crypto)

# What this compiler's standard library names elsewhere or lacks (compat/: coroutines, bit_cast).
target_include_directories(platform SYSTEM PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/backend/web/compat)

# Everything linked with the platform (the game and the test programs) gets the browser's libraries:
# WebGL 2 only, OpenAL over Web Audio, the cipher, a heap that grows.
target_link_options(platform PUBLIC
  "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=64MB" "SHELL:-s FETCH=1"
  "SHELL:--js-library ${web_js}/library_skarn_crypto.js"
  "SHELL:--js-library ${web_js}/library_skarn_web.js"
  "SHELL:--extern-pre-js ${web_crypto_bundle}"
  -lopenal)
set_property(TARGET platform APPEND PROPERTY INTERFACE_LINK_DEPENDS
  ${web_js}/library_skarn_crypto.js ${web_js}/library_skarn_web.js ${web_crypto_bundle})
