#pragma once
// A property every input must keep; a broken one stops the fuzzer at once
// and libFuzzer saves the input that broke it.

#include <cstdio>

#define TENKOVA_FUZZ_CHECK(condition)                                                   \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      __builtin_trap();                                                                 \
    }                                                                                   \
  } while (0)
