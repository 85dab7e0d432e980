#pragma once

// Calls of the C library's malloc, calloc and realloc since the program
// started, including those made by operator new and by C libraries. A
// benchmark that links MallocCount.cpp replaces them to count them (glibc only).
long long mallocCount();
