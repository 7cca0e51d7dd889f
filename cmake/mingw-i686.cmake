# Cross-compiles the suite for 32-bit Windows with MinGW-w64 (POSIX threads variant).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(SUITE_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${SUITE_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SUITE_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SUITE_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${SUITE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests run under Wine; scripts/test supplies the prefix, display and search path.
find_program(SUITE_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SUITE_WINE})
