# Cross-compiling for Windows x86-64 with Debian's mingw-w64 (the posix
# thread model, which Qt's std::thread and std::mutex need):
#   cmake --toolchain cmake/mingw-w64.cmake -DCMAKE_PREFIX_PATH=<windows prefix> ...
# scripts/build-windows.sh builds the prefix (Qt, OpenSSL, curl,
# libxlsxwriter) and the console with it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOLVANE_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TOLVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLVANE_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TOLVANE_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TOLVANE_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the Windows sysroot and the prefixes
# given; programs that run during the build (moc, rcc) from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TOLVANE_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config finds the Windows prefix's and the sysroot's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR}
    "${CMAKE_PREFIX_PATH}/lib/pkgconfig:/usr/${TOLVANE_MINGW_TRIPLET}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Wine runs what the build made (tests, the program's --help).
set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE FILEPATH "")
