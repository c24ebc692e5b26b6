# The fuzzing build (-DZUL_FUZZ=ON, with clang): every library is compiled
# with the fuzzer's coverage hooks and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so the fuzz targets in fuzz/ see the whole
# engine. Included before the libraries are declared; the targets themselves
# are added by fuzz/CMakeLists.txt.
option(ZUL_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)
if(ZUL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR
      "ZUL_FUZZ needs clang (libFuzzer), but the C++ compiler is ${CMAKE_CXX_COMPILER_ID}: "
      "configure a new build directory with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
