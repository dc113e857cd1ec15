# Shared target helpers: warnings, sanitizers and the per-area source convention.
#
# Sources of an area are picked up by name:
#   *.cpp          portable, built everywhere
#   *_win.cpp      Windows only
#   *_posix.cpp    host (Linux) only

set(TV_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

function(tv_warnings target)
  # -Wrestrict: GCC 12 reports false overlaps inside std::string's operator+
  # when optimising (a known compiler fault), so it cannot be an error here.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(TV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(WIN32)
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
      _WIN32_WINNT=0x0601 WINVER=0x0601)
  endif()
endfunction()

function(tv_sanitize target)
  if(TV_SANITIZE AND NOT WIN32)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Collects the sources of DIR that belong to the current target platform.
function(tv_platform_sources out dir)
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(result)
  foreach(f ${all})
    if(f MATCHES "_win\\.cpp$")
      if(WIN32)
        list(APPEND result ${f})
      endif()
    elseif(f MATCHES "_posix\\.cpp$")
      if(NOT WIN32)
        list(APPEND result ${f})
      endif()
    else()
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# tv_add_library(NAME [DIR dir] [DEPS targets...] [WIN32_LIBS libs...] [EXCLUDE files...])
# A static library of one area; its headers are included as "area/File.h"
# relative to src/. EXCLUDE names sources of the folder that belong to a
# program instead (its entry point).
function(tv_add_library name)
  cmake_parse_arguments(A "" "DIR" "DEPS;WIN32_LIBS;HOST_LIBS;EXCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  tv_platform_sources(srcs ${A_DIR})
  foreach(excluded ${A_EXCLUDE})
    list(REMOVE_ITEM srcs ${A_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${TV_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(WIN32 AND A_WIN32_LIBS)
    target_link_libraries(${name} PUBLIC ${A_WIN32_LIBS})
  endif()
  if(NOT WIN32 AND A_HOST_LIBS)
    target_link_libraries(${name} PUBLIC ${A_HOST_LIBS})
  endif()
  tv_warnings(${name})
  tv_sanitize(${name})
  tv_engine_code(${name})
endfunction()

# Code that goes into the engine: on Windows without run-time type
# information, which nothing of it asks for (no dynamic_cast, no typeid; a
# thrown exception still carries its type, and every handler is catch (...)),
# and which costs the image its type names and records. The host build keeps
# it, as do the test programs.
function(tv_engine_code target)
  if(WIN32)
    target_compile_options(${target} PRIVATE -fno-rtti)
  endif()
endfunction()

# Adds every immediate subdirectory of DIR that has a CMakeLists.txt.
function(tv_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
