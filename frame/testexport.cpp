// Test builds only: hands the library's system table to the tests.
#include "rb.h"

extern "C" void *ZRKSystemTable(void) { return LibrarySystemTable(); }
