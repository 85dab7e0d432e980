#pragma once

// Heap allocations made through operator new since the program started. A
// benchmark that links AllocationCount.cpp replaces the global operator new to
// count them.
long long allocationCount();
