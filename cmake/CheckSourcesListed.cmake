# cmake -DSOURCE_DIR=<checkout> -DLISTED=<build>/listed-sources.txt -DFOLDERS=app,tests,...
#       -P CheckSourcesListed.cmake
# Fails when a .cpp or .h file under the source folders is in no target's list: such a file is
# either unused (delete it) or forgotten (list it in its folder's CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${LISTED} listed)
string(REPLACE "," ";" folders "${FOLDERS}")
set(unlisted)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(f IN LISTS files)
    if(NOT f IN_LIST listed)
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
      list(APPEND unlisted ${rel})
    endif()
  endforeach()
endforeach()
if(unlisted)
  list(SORT unlisted)
  list(JOIN unlisted "\n  " text)
  message(FATAL_ERROR "Source files that no target lists (add each to its folder's CMakeLists.txt):\n  ${text}")
endif()
message(STATUS "Every source file is listed by a target.")
