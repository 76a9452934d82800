// What the host entries check before they trust a plug-in's pointer, and the resolver itself.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace zrk {

// Whether n bytes at p can be read; a NUL-terminated text (at most 64 KiB) from readable memory.
bool Readable(const void *p, size_t n);
// The bytes of a module's image as the system mapped it (its headers, which the module can
// rewrite, are not asked).
size_t MappedSize(HMODULE module);
// Whether n bytes at p can be written (the class record's data offset the host fills in).
bool Writable(const void *p, size_t n);
// Whether n bytes at p are writable pages of a loaded module's image (never a heap's).
bool WritableImage(const void *p, size_t n);
bool ReadText(const char *p, std::string &out);
// The resolver handed to every plug-in: looks the entry up in the current host.
void *ResolverEntry(const char *name);

}  // namespace zrk
