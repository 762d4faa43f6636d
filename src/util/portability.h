// The compiler-specific spellings the core uses, for g++, clang++ (and
// clang-cl) and MSVC; everything else is standard C++20.
#pragma once

// VL_COLD: a function called on rare paths only, such as faults; the
// compiler lays out the paths that call it away from the others.
// VL_NOINLINE: a function never inlined into its callers.
#if defined(__GNUC__) || defined(__clang__)
#define VL_COLD [[gnu::cold]]
#define VL_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define VL_COLD
#define VL_NOINLINE __declspec(noinline)
#else
#define VL_COLD
#define VL_NOINLINE
#endif
