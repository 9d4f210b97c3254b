# Build helpers. Every target lists its sources (.cpp and .h) in the CMakeLists.txt of its
# folder, so a file that no target lists is visibly unused; the sources_listed test
# (cmake/CheckSourcesListed.cmake) fails on any such file under the source folders.

# quillary_library(<target> [SHARED] [SOURCES file...] [PUBLIC lib...] [PRIVATE lib...])
# A library over the listed files, relative to the calling folder. All code includes from the
# project root: #include "app/model/Workspace.h". A library without a .cpp yet is an interface
# target, so dependants link it before its first code lands.
function(quillary_library target)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(cpp ${ARG_SOURCES})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    add_library(${target} INTERFACE ${ARG_SOURCES})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
    return()
  endif()
  if(ARG_SHARED)
    add_library(${target} SHARED ${ARG_SOURCES})
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# quillary_collect_targets(<dir> <list-var>): appends the targets of <dir> and its subfolders.
function(quillary_collect_targets dir out)
  set(found ${${out}})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  list(APPEND found ${targets})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quillary_collect_targets(${sub} found)
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quillary_target_sources(<target> <list-var>): the target's listed sources, as absolute paths.
function(quillary_target_sources target out)
  set(found)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(src_dir ${target} SOURCE_DIR)
  if(srcs)
    foreach(s IN LISTS srcs)
      if(s MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${src_dir} NORMALIZE)
      list(APPEND found ${s})
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quillary_collect_sources(<dir> <list-var>): appends the sources of every target of <dir> and
# its subfolders, as absolute paths (for the sources_listed test).
function(quillary_collect_sources dir out)
  set(found ${${out}})
  set(targets)
  quillary_collect_targets(${dir} targets)
  foreach(t IN LISTS targets)
    quillary_target_sources(${t} srcs)
    list(APPEND found ${srcs})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Writes the list of every target's sources and adds the test that compares it with the files
# in the source folders. Called once, at the end of the top-level CMakeLists.txt.
function(quillary_add_sources_listed_test)
  set(all)
  quillary_collect_sources(${PROJECT_SOURCE_DIR} all)
  # Files a build adds only in some configurations (see quillary_test).
  get_property(conditional GLOBAL PROPERTY QUILLARY_CONDITIONAL_SOURCES)
  list(APPEND all ${conditional})
  list(REMOVE_DUPLICATES all)
  list(SORT all)
  string(REPLACE ";" "\n" text "${all}")
  file(WRITE ${CMAKE_BINARY_DIR}/listed-sources.txt "${text}\n")
  set(folders app framework modules platform helper share tools tests)
  if(QUILLARY_BUILD_BENCHMARKS)
    list(APPEND folders bench)
  endif()
  string(REPLACE ";" "," folders "${folders}")
  add_test(NAME sources_listed COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DLISTED=${CMAKE_BINARY_DIR}/listed-sources.txt
    -DFOLDERS=${folders}
    -P ${PROJECT_SOURCE_DIR}/cmake/CheckSourcesListed.cmake)
  set_tests_properties(sources_listed PROPERTIES LABELS "build")
endfunction()

# quillary_link_items(<list> <targets> <out-var> [<whole-var>]): the project targets named by a
# list of link items. $<LINK_ONLY:...> (a static library's private dependency, as its interface
# shows it) is left out; $<LINK_LIBRARY:WHOLE_ARCHIVE,...> is the library itself, also given in
# <whole-var>: its code becomes part of the linking target's.
function(quillary_link_items items targets out)
  set(found)
  set(whole)
  foreach(item IN LISTS items)
    if(item MATCHES "^\\$<LINK_LIBRARY:WHOLE_ARCHIVE,([^>]+)>$")
      set(item ${CMAKE_MATCH_1})
      list(APPEND whole ${item})
    elseif(item MATCHES "^\\$<")
      continue()
    endif()
    if(item IN_LIST targets)
      list(APPEND found ${item})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
  if(ARGC GREATER 3)
    set(${ARGV3} ${whole} PARENT_SCOPE)
  endif()
endfunction()

# Writes what each target of the project compiles and links (link-graph.cmake) and makes the
# build check it (cmake/CheckIncludesLinked.cmake): a target links what it includes, a library
# whose headers include another's links it PUBLIC, and a target links no library of the
# project that it does not include. All code includes from the project root, so the compiler
# alone would let any file include any header. Called once, at the end of the top-level
# CMakeLists.txt.
function(quillary_add_link_check)
  set(all)
  quillary_collect_targets(${PROJECT_SOURCE_DIR} all)
  # The targets with code of their own (not the generated ones, such as compiled-in resources).
  set(kinds STATIC_LIBRARY SHARED_LIBRARY OBJECT_LIBRARY INTERFACE_LIBRARY EXECUTABLE)
  set(targets)
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(NOT type IN_LIST kinds)
      continue()
    endif()
    quillary_target_sources(${t} srcs)
    list(FILTER srcs INCLUDE REGEX "\\.(cpp|h)$")
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_BINARY_DIR}/")
    if(srcs)
      list(APPEND targets ${t})
      set(srcs_${t} ${srcs})
    endif()
  endforeach()
  set(text "set(QUILLARY_TARGETS \"${targets}\")\n")
  set(checked)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    set(srcs ${srcs_${t}})
    list(APPEND checked ${srcs})
    set(links)
    set(whole)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(items ${t} LINK_LIBRARIES)
      if(items)
        quillary_link_items("${items}" "${targets}" links whole)
      endif()
    endif()
    set(public)
    get_target_property(items ${t} INTERFACE_LINK_LIBRARIES)
    if(items)
      quillary_link_items("${items}" "${targets}" public)
    endif()
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(links ${public})
    endif()
    string(APPEND text "set(QUILLARY_${t}_TYPE ${type})\n"
      "set(QUILLARY_${t}_SOURCES \"${srcs}\")\n"
      "set(QUILLARY_${t}_LINKS \"${links}\")\n"
      "set(QUILLARY_${t}_PUBLIC \"${public}\")\n"
      "set(QUILLARY_${t}_WHOLE \"${whole}\")\n")
  endforeach()
  set(graph ${CMAKE_BINARY_DIR}/link-graph.cmake)
  file(WRITE ${graph}.new "${text}")
  # Written only when it changed, so that a configure run alone does not rerun the check.
  file(COPY_FILE ${graph}.new ${graph} ONLY_IF_DIFFERENT)
  file(REMOVE ${graph}.new)
  set(stamp ${CMAKE_BINARY_DIR}/includes-linked.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DGRAPH=${graph}
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludesLinked.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${graph} ${checked} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludesLinked.cmake
    COMMENT "Checking that every target links what it includes"
    VERBATIM)
  add_custom_target(includes_linked ALL DEPENDS ${stamp})
endfunction()

# quillary_test(<name> SOURCES file... [LIBS lib...] [SUPPORT header...] [WIDGETS] [DBUS] [X11]
#               [QPA platform])
# One GoogleTest executable over the listed files of the folder; SUPPORT names the headers of
# tests/support/ that declare QObject classes the program uses (moc runs on the program's own
# files only). WIDGETS links Qt Widgets and runs the tests under a QApplication; without it
# they run under a QGuiApplication. Every test runs in a process of its own (fresh singletons,
# fresh temporary XDG folders), and the program also runs whole once (test_<name>_whole): the
# test main resets the shared state before each test, so the tests pass either way. DBUS runs each
# test on a private session bus, X11 on a private X server. QPA replaces the offscreen
# platform's name with the given one, for instance "offscreen:configfile=<file>" for a
# set of screens.
function(quillary_test name)
  cmake_parse_arguments(ARG "WIDGETS;DBUS;X11" "QPA" "SOURCES;LIBS;SUPPORT" ${ARGN})
  set(srcs ${ARG_SOURCES})
  foreach(header IN LISTS ARG_SUPPORT)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/${header})
  endforeach()
  set(target test_${name})
  add_executable(${target} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  if(ARG_WIDGETS)
    target_link_libraries(${target} PRIVATE Qt6::Widgets)
    target_compile_definitions(${target} PRIVATE QUILLARY_TEST_WIDGETS)
  endif()
  set(tsan_clone ${PROJECT_SOURCE_DIR}/tests/support/ThreadSanitizerClone.cpp)
  set_property(GLOBAL APPEND PROPERTY QUILLARY_CONDITIONAL_SOURCES ${tsan_clone})
  if(QUILLARY_TSAN)
    # QProcess's children under ThreadSanitizer: see the file.
    target_sources(${target} PRIVATE ${tsan_clone})
  endif()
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
