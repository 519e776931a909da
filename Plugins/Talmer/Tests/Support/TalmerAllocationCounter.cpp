// The test program's count of heap allocations (the replacement operators live in exactly one
// file of a program), for tests that a steady frame allocates nothing.
#include "AllocationCounter.h"

TALMER_DEFINE_ALLOCATION_COUNTER()
