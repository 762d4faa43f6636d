# Sanitized builds: VL_SANITIZER (e.g. address,undefined or thread) applies to
# every target defined after this file is included; VL_FUZZ implies ASan and
# UBSan.

set(VL_SANITIZER "" CACHE STRING "Sanitizers for every target, e.g. address,undefined or thread")
option(VL_FUZZ "Build the libFuzzer targets (clang only; implies ASan and UBSan)" OFF)

if(VL_FUZZ AND NOT VL_SANITIZER)
  set(VL_SANITIZER "address,undefined")
endif()

if(VL_SANITIZER)
  set(VL_SANITIZE_FLAGS -fsanitize=${VL_SANITIZER} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${VL_SANITIZE_FLAGS})
  add_link_options(${VL_SANITIZE_FLAGS})
  # Instrumented frames are several times larger: test executables (and the
  # discovery of the unit tests) run on a 256 MiB main-thread stack, so the
  # deep-nesting cases measure the parser, not the instrumentation.
  set(CMAKE_CROSSCOMPILING_EMULATOR "/bin/sh;-c;ulimit -s 262144 2>/dev/null || true && exec \"$0\" \"$@\"")
endif()
