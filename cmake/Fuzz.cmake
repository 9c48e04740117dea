# The fuzz build: every file carries AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
# coverage marks; only the fuzz targets link libFuzzer itself. The libraries stay shared, so they
# share one sanitizer runtime with the target that loads them.

set(VELMORA_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${VELMORA_SANITIZERS} -fsanitize=fuzzer-no-link)
add_link_options(${VELMORA_SANITIZERS} -shared-libsan)

# The compiler names its C++ library ahead of that runtime, which must be the first library a
# program loads: the programs are started with it preloaded (tests/fuzz/run_target.sh).
execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
    OUTPUT_VARIABLE VELMORA_SANITIZER_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
