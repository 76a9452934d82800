// Test builds only: hands the library's system table to the tests.
#include "hostinterface.h"

extern "C" void *ZRKSystemTable(void) { return LibrarySystemTable(); }
