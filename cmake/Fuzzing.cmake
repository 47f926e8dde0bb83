# libFuzzer targets (fuzz/, run by scripts/fuzz.sh) under AddressSanitizer and
# UndefinedBehaviorSanitizer. Needs clang (CXX=clang++; Debian's
# libclang-rt-14-dev holds the fuzzer runtime). Every library is instrumented
# for coverage without libFuzzer's main(), which only the fuzz_* programs get
# (fuzz/CMakeLists.txt); the tests still link and run in such a build.
option(TOLVANE_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(TOLVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TOLVANE_FUZZ needs clang: configure with CXX=clang++ "
                        "(scripts/fuzz.sh does)")
  endif()
  # Any finding ends the program, so libFuzzer keeps the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
