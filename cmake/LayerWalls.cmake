# Walls between the layers, kept by the compiler's include path.
#
# Each layer's headers are reached through an include root of its own in the build tree: a directory
# holding one link, named after the layer's folder, to that folder. A target gets the root of its own
# layer and, through its links to the layers below, theirs; nothing puts the repository root on the
# path, so a file in game/ that includes "content/..." is not found.
#
# SDL, ALSA, OpenGL and OpenSSL headers sit in /usr/include, where every compiler looks. Above the
# platform layer a directory of stand-ins is searched ahead of the system directories: one header per
# installed header of those libraries, each an #error that names the wall. The framework layer carries it
# to everything that links it (game, content, app, their tests, the benchmarks).

set(SKARN_WALLS_DIR ${PROJECT_BINARY_DIR}/walls)

# The include root of a layer: <build>/walls/<target>/<folder name> links to the folder. New files and
# folders inside the layer are found through the link with no CMake change.
function(skarn_layer_root target folder)
  get_filename_component(name ${folder} NAME)
  set(root ${SKARN_WALLS_DIR}/${target})
  file(MAKE_DIRECTORY ${root})
  set(link ${root}/${name})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} target_folder)
    if(NOT target_folder STREQUAL folder)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${folder} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Folders of /usr/include (and the compiler's other system directories) that only platform/ may read.
# Each entry: the library's name, then its folders.
set(SKARN_PLATFORM_ONLY_HEADERS
  "OpenGL:epoxy,GL,GLES,GLES2,GLES3,EGL,KHR"
  "SDL2:SDL2"
  "ALSA:alsa"
  "OpenSSL:openssl")

# Writes the stand-in headers once per configure; unchanged files keep their time stamps.
function(skarn_make_hidden_headers out)
  set(searched ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} /usr/include /usr/local/include)
  list(REMOVE_DUPLICATES searched)
  foreach(entry IN LISTS SKARN_PLATFORM_ONLY_HEADERS)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 library)
    list(GET parts 1 folders)
    string(REPLACE "," ";" folders "${folders}")
    foreach(base IN LISTS searched)
      foreach(folder IN LISTS folders)
        if(NOT IS_DIRECTORY ${base}/${folder})
          continue()
        endif()
        file(GLOB_RECURSE headers RELATIVE ${base} ${base}/${folder}/*)
        foreach(header IN LISTS headers)
          set(content "#error \"<${header}> is ${library}, which only platform/ includes: above the platform \
layer, reach it through the engine's classes\"\n")
          file(CONFIGURE OUTPUT ${out}/${header} CONTENT "${content}" @ONLY)
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endfunction()

set(SKARN_HIDDEN_HEADERS_DIR ${SKARN_WALLS_DIR}/hidden)
skarn_make_hidden_headers(${SKARN_HIDDEN_HEADERS_DIR})

# Puts the stand-ins on the include path (a -I directory, searched before the system ones) of target and of
# everything that links it.
function(skarn_hide_platform_libraries target)
  target_include_directories(${target} BEFORE PUBLIC ${SKARN_HIDDEN_HEADERS_DIR})
endfunction()
