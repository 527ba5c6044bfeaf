# Warnings are errors in every target of the project.
function(skarn_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wmissing-declarations -Werror)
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
