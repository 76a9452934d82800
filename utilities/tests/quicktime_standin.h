// What the tests' QuickTime stand-in counts and remembers, read through its StandInCalls export.
#pragma once

struct StandInCounters {
    int moviesTask, toFSSpec, fromFSSpec;
    char lastPath[1024];   // the path NativePathNameToFSSpec was given last
    const void *lastSpec;  // the record FSSpecToNativePathName read last
};
