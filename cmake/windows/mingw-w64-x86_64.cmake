# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix-thread
# compilers, for std::thread and std::mutex), every program linked statically
# so that it needs nothing beside it but the system's own DLLs.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows/mingw-w64-x86_64.cmake
# The libraries Windows lacks come from scripts/windows-deps.sh, installed in
# PARLAVISTA_WINDOWS_DEPS (by default the build folder's deps/prefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(CMAKE_AR ${mingw}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw}-ranlib CACHE FILEPATH "")

if(NOT PARLAVISTA_WINDOWS_DEPS)
  set(PARLAVISTA_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps/prefix)
endif()
set(PARLAVISTA_WINDOWS_DEPS ${PARLAVISTA_WINDOWS_DEPS} CACHE PATH "Where scripts/windows-deps.sh installed the cross-built libraries")

# Libraries, headers and packages from the cross root only; programs (node,
# help2man, gzip, python3) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${PARLAVISTA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${PARLAVISTA_WINDOWS_DEPS}/lib/pkgconfig:${PARLAVISTA_WINDOWS_DEPS}/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here (the generators of the build, the unit tests) run under
# wine, headless (scripts/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh)
# The configure's own test builds see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PARLAVISTA_WINDOWS_DEPS)
