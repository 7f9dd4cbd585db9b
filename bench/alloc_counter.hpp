#pragma once
// Counts heap allocations made by this process, so that benchmarks can report allocations per
// frame. The global operator new of the benchmark executable is replaced once, in
// alloc_counter.cpp; include this header to read the count.

#include <cstdint>

/// Allocations (calls to operator new) since the program started.
uint64_t heap_allocations();
