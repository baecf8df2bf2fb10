# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads). Programs built
# here run under wine64, which ctest uses to run the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
find_program(PAVLUNE_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT PAVLUNE_WINE)
  find_program(PAVLUNE_WINE NAMES wine64 wine)
endif()
if(PAVLUNE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAVLUNE_WINE})
endif()

# The libraries the editor links for Windows (Qt, QCoro, libyaml), built from Debian's sources by
# scripts/windows-kit into a kit folder below the user's cache folder: PAVLUNE_WINDOWS_KIT names
# it, else the script says where it is. Qt's host tools (moc, rcc, uic) are this machine's.
if(NOT PAVLUNE_WINDOWS_KIT)
  if(DEFINED ENV{PAVLUNE_WINDOWS_KIT})
    set(PAVLUNE_WINDOWS_KIT $ENV{PAVLUNE_WINDOWS_KIT})
  else()
    execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-kit --print
      OUTPUT_VARIABLE PAVLUNE_WINDOWS_KIT OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
if(PAVLUNE_WINDOWS_KIT AND EXISTS ${PAVLUNE_WINDOWS_KIT}/.complete)
  list(APPEND CMAKE_FIND_ROOT_PATH ${PAVLUNE_WINDOWS_KIT})
  list(APPEND CMAKE_PREFIX_PATH ${PAVLUNE_WINDOWS_KIT})
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  set(ENV{PKG_CONFIG_LIBDIR} ${PAVLUNE_WINDOWS_KIT}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
