# The project's own targets build with these warnings everywhere. They are errors only where the project
# checks itself (SKARN_WERROR, which the test command and CI turn on): a user's or a packager's build with
# another compiler version never fails on a warning.
function(skarn_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wmissing-declarations)
  if(SKARN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Every layer is one static library built from the sources of its folder.
function(skarn_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    # A layer with no sources yet still links: an empty translation unit stands in.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  skarn_layer_root(${target} ${folder})
  skarn_warnings(${target})
endfunction()
