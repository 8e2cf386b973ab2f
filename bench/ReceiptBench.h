// Benchmarks whose cases are only known at run time (one per registered
// model); registered from main, once every static of the library exists.
#pragma once

namespace tillvox::bench {

void RegisterReferenceReceipt();
// The same receipt through the C interface (CapiBench.cpp).
void RegisterReferenceReceiptC();

}  // namespace tillvox::bench
