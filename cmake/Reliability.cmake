# Fuzz targets, benchmarks and the reliability checks. Included from the
# top-level CMakeLists.txt after the core and the tests; the sanitizer set-up
# is cmake/Sanitizers.cmake, included before them.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The core references nothing for I/O, clocks, randomness or shared state.
# Sanitizer and coverage instrumentation add runtime references of their own,
# so the check runs on the plain build only.
if(NOT VL_SANITIZER)
  add_test(NAME no_io
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/check_no_io.py
                   $<TARGET_FILE:vl_core> ${CMAKE_SOURCE_DIR})
  set_tests_properties(no_io PROPERTIES LABELS reliability)
endif()

# Deep and huge inputs through the command-line expander.
# Sanitizers multiply frame sizes, so sanitized runs get a larger stack.
if(TARGET vorlin-expand)
  set(VL_DEEP_STACK_MIB 6)
  if(VL_SANITIZER)
    set(VL_DEEP_STACK_MIB 256)
  endif()
  add_test(NAME deep_inputs
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/check_deep_inputs.py
                   $<TARGET_FILE:vorlin-expand> --stack-mib ${VL_DEEP_STACK_MIB})
  set_tests_properties(deep_inputs PROPERTIES LABELS reliability TIMEOUT 900)
endif()

if(VL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VL_FUZZ needs clang++ (configure with the fuzz preset)")
  endif()
  target_compile_options(vl_core PRIVATE -fsanitize=fuzzer-no-link)
  set(VL_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz target runs under ctest")
  # lex_derive mutates Rust text with a dictionary of Rust tokens.
  set(VL_FUZZ_TARGETS lex_derive structured abi_records)
  set(VL_FUZZ_ARGS_lex_derive -dict=${CMAKE_SOURCE_DIR}/fuzz/rust.dict)
  add_custom_target(fuzz_targets)
  foreach(name ${VL_FUZZ_TARGETS})
    add_executable(fuzz_${name} fuzz/${name}_fuzz.cpp)
    add_dependencies(fuzz_targets fuzz_${name})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${name} PRIVATE vl_core)
    target_compile_options(fuzz_${name} PRIVATE -Wall -Wextra -fsanitize=fuzzer ${VL_SANITIZE_FLAGS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${VL_SANITIZE_FLAGS})
    # New inputs go to the build tree; the committed seeds are only read.
    set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${work})
    add_test(NAME fuzz_${name}
             COMMAND fuzz_${name} -max_total_time=${VL_FUZZ_SECONDS} -timeout=20 -rss_limit_mb=4096
                     -print_final_stats=1 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz-crash-${name}-
                     ${VL_FUZZ_ARGS_${name}}
                     ${work} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name} ${VL_FUZZ_SEEDS_${name}})
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  endforeach()
endif()

# Expansion time against the number of fields.
find_package(benchmark QUIET)
if(benchmark_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/bench/expand_bench.cpp)
  add_executable(vl_bench bench/expand_bench.cpp)
  target_link_libraries(vl_bench PRIVATE vl_core benchmark::benchmark)
endif()

# Inside the real compiler: deep items at the compiler's own stack, and a
# crate of many derives expanded with the parallel front end.
if(VL_RUST_TESTS AND NOT VL_SANITIZER)
  add_test(NAME rust_deep_items
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/check_deep_rustc.py ${CMAKE_BINARY_DIR}/deep-rustc
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(rust_deep_items PROPERTIES
                       LABELS "rust;reliability" ENVIRONMENT "${VL_RUST_ENV}" RESOURCE_LOCK cargo TIMEOUT 1800)
  # Needs the nightly toolchain (-Zthreads, -Zunpretty); skipped without it.
  execute_process(COMMAND rustup run nightly rustc --version
                  RESULT_VARIABLE VL_NIGHTLY_RESULT OUTPUT_QUIET ERROR_QUIET)
  if(VL_NIGHTLY_RESULT EQUAL 0)
    add_test(NAME rust_parallel_expand
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/check_parallel_expand.py
                     ${CMAKE_BINARY_DIR}/parallel-expand
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(rust_parallel_expand PROPERTIES
                         LABELS "rust;reliability" ENVIRONMENT "${VL_RUST_ENV}" RESOURCE_LOCK cargo
                         TIMEOUT 3600)
  else()
    message(STATUS "no nightly toolchain: rust_parallel_expand not added")
  endif()
endif()
