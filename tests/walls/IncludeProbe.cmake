# Compiles one #include with the flags of a real target and checks that it builds or fails as expected.
#
#   cmake -DCOMPILE_COMMANDS=<build>/compile_commands.json -DSOURCE_DIR=<folder of the target's sources>
#         -DINCLUDE=<header as written after #include> -DEXPECT=builds|fails [-DMESSAGE=<regex>]
#         -DPROBE=<file to write> -P IncludeProbe.cmake
#
# The flags are those of the first source under SOURCE_DIR in the compile database, so the probe sees
# exactly the include path its layer sees. It is compiled with -fsyntax-only and without the dependency
# file options, so nothing of the real build is touched.
cmake_minimum_required(VERSION 3.25)

foreach(required COMPILE_COMMANDS SOURCE_DIR INCLUDE EXPECT PROBE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "IncludeProbe: ${required} is not set")
  endif()
endforeach()

file(READ ${COMPILE_COMMANDS} database)
string(JSON entries LENGTH "${database}")
math(EXPR last "${entries} - 1")
set(command "")
foreach(index RANGE ${last})
  string(JSON file GET "${database}" ${index} file)
  string(FIND "${file}" "${SOURCE_DIR}/" at)
  if(at EQUAL 0)
    string(JSON command GET "${database}" ${index} command)
    string(JSON directory GET "${database}" ${index} directory)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "IncludeProbe: no source under ${SOURCE_DIR} in ${COMPILE_COMMANDS}")
endif()

separate_arguments(arguments UNIX_COMMAND "${command}")
set(probeCommand "")
set(skipNext FALSE)
foreach(argument IN LISTS arguments)
  if(skipNext)
    set(skipNext FALSE)
  elseif(argument MATCHES "^-(o|c|MT|MF|MQ)$")
    set(skipNext TRUE)
  elseif(argument MATCHES "^-M(D|MD)$")
  else()
    list(APPEND probeCommand "${argument}")
  endif()
endforeach()
list(APPEND probeCommand -fsyntax-only ${PROBE})

file(WRITE ${PROBE} "#include ${INCLUDE}\n")
execute_process(COMMAND ${probeCommand} WORKING_DIRECTORY ${directory}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(EXPECT STREQUAL "builds")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "#include ${INCLUDE} should build for ${SOURCE_DIR} but did not:\n${output}")
  endif()
elseif(EXPECT STREQUAL "fails")
  if(result EQUAL 0)
    message(FATAL_ERROR "#include ${INCLUDE} should not build for ${SOURCE_DIR}, but it did")
  endif()
  if(DEFINED MESSAGE AND NOT output MATCHES "${MESSAGE}")
    message(FATAL_ERROR "#include ${INCLUDE} failed for ${SOURCE_DIR}, but not with \"${MESSAGE}\":\n${output}")
  endif()
else()
  message(FATAL_ERROR "IncludeProbe: EXPECT is builds or fails, not ${EXPECT}")
endif()
