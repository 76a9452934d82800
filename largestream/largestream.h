// What the library's areas share: record flags, 64-bit values, global memory, making a stream.
#pragma once

#include "records.h"
#include "system.h"

// The library's system table (system.cpp).
extern LargeStreamSystem gSystem;

// The host's flag words for every record of this library.
enum : uint32_t { kClassFlags = 4, kPropertyFlags = 6, kMethodFlags = 4 };

// The class records of LargeBinaryStreamZRK and ResStreamZRK, registered in that order.
void RegisterStreamClasses();
// The folderitem methods that open, create and query files.
void RegisterFolderItemMethods();

// A new LargeBinaryStreamZRK owning `file`, or nil when the host gives no instance (the caller
// still owns the handle then).
REALobject NewFileStream(HANDLE file, bool canWrite);

// The system hands 64-bit sizes and positions over as two 32-bit halves of a signed value.
inline int64_t Int64From(uint32_t high, uint32_t low) { return int64_t((uint64_t(high) << 32) | low); }
