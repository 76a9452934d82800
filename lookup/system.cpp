// The library's system table, filled with the real name service calls.
#include "dnslookup.h"

// Windows Sockets is started by the host process, never here: without it both calls just fail.
LookupSystem gSystem = {gethostbyname, gethostbyaddr};

void *LibrarySystemTable() { return &gSystem; }
