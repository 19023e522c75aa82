# Cross-build for 64-bit Windows with Debian's mingw-w64 (POSIX threads
# variant, which std::thread and GoogleTest need), on Linux.
#
#   cmake -S . -B build/mingw -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTENKOVA_BUILD_APP=OFF
#
# The test programs run under wine through cmake/wine-run, both when
# GoogleTest lists a program's tests at build time and when ctest runs them.
# Its wine prefix lives in the build folder (wineprefix/), made on first use.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TENKOVA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TENKOVA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TENKOVA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TENKOVA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TENKOVA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A list: the wrapper, then its --prefix option. CMAKE_BINARY_DIR is the
# project's build folder here (and a scratch folder in try_compile, which
# never runs anything).
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run --prefix ${CMAKE_BINARY_DIR}/wineprefix)

# Header-only libraries of the build machine, offered to the target without
# the build machine's system headers.
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/cross)
