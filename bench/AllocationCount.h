// Heap allocations made by the benchmark program so far: every operator new
// of the program is counted, so a benchmark can show how many one iteration
// makes.
#pragma once

#include <cstdint>

namespace tillvox::bench {

int64_t AllocationCount();

}  // namespace tillvox::bench
