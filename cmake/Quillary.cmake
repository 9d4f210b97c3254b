# Build helpers: one target per folder, sources found by globbing so that adding a
# file needs no edit of a CMakeLists.txt.

# quillary_sources(<out-var> <dir>... [RECURSE]) collects the .cpp and .h files of the given folders.
function(quillary_sources out)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  set(found)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(ARG_RECURSE)
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    else()
      file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    endif()
    list(APPEND found ${files})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# With globbed sources, CMake 3.25 does not run the moc step again when a file is added:
# the step depends only on the files it parsed last time, so the new file's moc output
# would be missing (an undefined vtable, or a missing "File.moc"). When the list of
# sources changes, removing the step's time stamp makes it run again.
function(quillary_autogen_follows_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen_sources.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${ARGN}")
    file(WRITE ${list_file} "${ARGN}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# quillary_library(<target> [SHARED] [RECURSE] [DIRS dir...] [PUBLIC lib...] [PRIVATE lib...])
# A library over the .cpp files of its folder (or DIRS). All code includes from the
# project root: #include "app/model/Workspace.h".
function(quillary_library target)
  cmake_parse_arguments(ARG "SHARED;RECURSE" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ARG_RECURSE)
    quillary_sources(srcs ${ARG_DIRS} RECURSE)
  else()
    quillary_sources(srcs ${ARG_DIRS})
  endif()
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # A subsystem that has no code yet still exists as a target, so dependants link it.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
    return()
  endif()
  if(ARG_SHARED)
    add_library(${target} SHARED ${srcs})
  else()
    add_library(${target} STATIC ${srcs})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  quillary_autogen_follows_sources(${target} ${srcs})
endfunction()

# quillary_test(<name> [RECURSE] [DIRS dir...] [LIBS lib...] [SUPPORT header...] [WIDGETS] [DBUS] [X11]
#               [QPA platform])
# One GoogleTest executable over the .cpp files of the folder; SUPPORT names the headers of
# tests/support/ that declare QObject classes the program uses (moc runs on the program's own
# files only). WIDGETS links Qt Widgets and runs the tests under a QApplication; without it
# they run under a QGuiApplication. Every test runs in a process of its own (fresh singletons,
# fresh temporary XDG folders), and the program also runs whole once (test_<name>_whole): the
# test main resets the shared state before each test, so the tests pass either way. DBUS runs each
# test on a private session bus, X11 on a private X server. QPA replaces the offscreen
# platform's name with the given one, for instance "offscreen:configfile=<file>" for a
# set of screens.
function(quillary_test name)
  cmake_parse_arguments(ARG "RECURSE;WIDGETS;DBUS;X11" "QPA" "DIRS;LIBS;SUPPORT" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ARG_RECURSE)
    quillary_sources(srcs ${ARG_DIRS} RECURSE)
  else()
    quillary_sources(srcs ${ARG_DIRS})
  endif()
  foreach(header IN LISTS ARG_SUPPORT)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/${header})
  endforeach()
  set(target test_${name})
  add_executable(${target} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  if(ARG_WIDGETS)
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
    target_compile_definitions(${target} PRIVATE QUILLARY_TEST_WIDGETS)
  endif()
  if(QUILLARY_TSAN)
    # QProcess's children under ThreadSanitizer: see the file.
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ThreadSanitizerClone.cpp)
  endif()
  quillary_autogen_follows_sources(${target} ${srcs})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} QuillaryTestSupport)
  target_compile_definitions(${target} PRIVATE
    QUILLARY_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QUILLARY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(wrapper)
  if(ARG_X11)
    list(APPEND wrapper xvfb-run -a -s "-screen 0 1280x1024x24")
  endif()
  if(ARG_DBUS)
    list(APPEND wrapper dbus-run-session --)
  endif()
  if(wrapper)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${wrapper}")
  endif()
  set(env "QT_QPA_PLATFORM=offscreen")
  if(ARG_QPA)
    set(env "QT_QPA_PLATFORM=${ARG_QPA}")
  endif()
  if(ARG_X11)
    set(env "QT_QPA_PLATFORM=xcb")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One environment entry only: a list here would shift the property pairs (the test main sets TEST).
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120 LABELS ${name})
  # The whole program in one process (the emulator, when set, wraps it as it wraps each test).
  add_test(NAME ${target}_whole COMMAND ${target})
  set_tests_properties(${target}_whole PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600 LABELS "${name};whole")
endfunction()

# quillary_benchmark(<name> SOURCES file... [LIBS lib...])
function(quillary_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
