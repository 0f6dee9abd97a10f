# The build's helpers: a program, a library and a folder of tests, and the rule
# that nothing but the run-time module itself links the module's internals.

# The targets that hold the module's own state; a second copy of them beside
# the loaded KSTRTM would split that state in two.
set(KST_MODULE_INTERNALS kstrtm_objects kstrtm)

# kst_program(TARGET DOSNAME SOURCE... [LIBS LIB...] [DEMO])
# An executable under its DOS name, in build/bin: every program is declared
# so, the suite's, the platform's, the tests' and the build tools. DEMO
# installs it into the demo installation's root (the install component "demo").
function(kst_program target dosname)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "DEMO" "" "LIBS")
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${dosname})
  if(ARG_LIBS)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KST_CHECKED_TARGETS ${target})
  if(ARG_DEMO)
    install(TARGETS ${target} RUNTIME DESTINATION c/KST COMPONENT demo)
  endif()
endfunction()

# kst_library(TARGET STATIC|SHARED|OBJECT|INTERFACE SOURCE... [LIBS LIB...])
# A library of the system, linked by programs: it may not link the module's
# internals either.
function(kst_library target kind)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LIBS")
  add_library(${target} ${kind} ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_LIBS)
    if(kind STREQUAL "INTERFACE")
      target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    else()
      target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY KST_CHECKED_TARGETS ${target})
endfunction()

# kst_unit_test(TARGET SOURCE...): one GoogleTest program, run through CTest.
function(kst_unit_test target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "KST_BIN=${KST_BIN_DIR}")
endfunction()

# kst_test_folder(PREFIX DIR [LIBS LIB...]): every DIR/NAME_test.cpp builds the
# test program PREFIXNAME_test.
function(kst_test_folder prefix dir)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LIBS")
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    kst_unit_test(${prefix}${name} ${source})
    target_link_libraries(${prefix}${name} PRIVATE ${ARG_LIBS})
  endforeach()
endfunction()

# Fails the configuration when a checked target reaches one of the module's
# internals through its links.
function(kst_refuse_internal_links)
  get_property(targets GLOBAL PROPERTY KST_CHECKED_TARGETS)
  foreach(target ${targets})
    set(pending ${target})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen OR NOT TARGET ${current})
        continue()
      endif()
      list(APPEND seen ${current})
      if(current IN_LIST KST_MODULE_INTERNALS)
        message(FATAL_ERROR "${target} links the run-time module's internals (${current}): "
                            "programs and libraries link only kstrtm_api and kstloader")
      endif()
      get_target_property(type ${current} TYPE)
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      foreach(link ${links})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        list(APPEND pending ${link})
      endforeach()
    endwhile()
  endforeach()
endfunction()

# kst_bench_folder(PREFIX DIR [LIBS LIB...]): every DIR/NAME_bench.cpp builds
# the benchmark PREFIXNAME_bench in build/bench (with the benchmarks only); each
# prints its ratio against the floor or peer it measures in the same run.
function(kst_bench_folder prefix dir)
  if(NOT KST_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LIBS")
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_bench.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${prefix}${name} ${source})
    target_link_libraries(${prefix}${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${prefix}${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                      ${CMAKE_BINARY_DIR}/bench)
  endforeach()
endfunction()

# The platform's public face: the headers that programs and libraries of the
# system may include (the DOS layer and its child processes, the PC's memory,
# the environment block, BIOS video and scan codes, the clock, the launcher's
# services, the record manager's statuses, the OS/2 calls, UTF-8, the tests'
# kill points). Every other platform header is the platform's own.
set(KST_PLATFORM_FACE
    platform/block.h platform/block_layout.h platform/clock.h platform/dos.h
    platform/killpoint.h platform/process.h platform/scancodes.h platform/services.h
    platform/session.h platform/utf8.h platform/video.h platform/os2/os2.h
    platform/recman/status.h)

# Fails the configuration when a program or library of the system includes one
# of the platform's internal headers. The platform itself, the run-time module
# and its loader, the host tools and the tests' own programs are not checked.
function(kst_refuse_internal_includes)
  get_property(targets GLOBAL PROPERTY KST_CHECKED_TARGETS)
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    if(folder MATCHES "^(platform|runtime|tools|tests/programs)(/|$)")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    file(GLOB headers ${dir}/*.h)
    foreach(source ${sources} ${headers})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${dir}/${source})
      endif()
      if(NOT EXISTS ${source})
        continue()
      endif()
      file(STRINGS ${source} includes REGEX "^#include \"platform/")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
        if(NOT header IN_LIST KST_PLATFORM_FACE)
          file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
          message(FATAL_ERROR "${shown} includes the platform's internal header ${header}: "
                              "programs and libraries include only the platform's public face")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
