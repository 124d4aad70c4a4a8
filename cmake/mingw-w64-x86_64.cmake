# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (g++-mingw-w64-x86-64-posix).
#
# The posix flavour of the compilers: Qt needs std::thread and friends, which the win32 flavour
# lacks. Libraries and packages are looked for only under the MinGW sysroot and under
# QUORVIK_WINDOWS_PREFIX, the folder that scripts/build-windows builds Qt and SDL2 into; programs
# (moc, rcc, uic, windres) are the build machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVIK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVIK_MINGW_TRIPLE}-windres)

# The toolchain file is read again for every try_compile, where only the environment and the
# variables named here survive.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVIK_WINDOWS_PREFIX)
if(NOT QUORVIK_WINDOWS_PREFIX AND DEFINED ENV{QUORVIK_WINDOWS_PREFIX})
    set(QUORVIK_WINDOWS_PREFIX $ENV{QUORVIK_WINDOWS_PREFIX})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVIK_MINGW_TRIPLE} ${QUORVIK_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
