// Why a DLL could not be loaded, in words: what is wrong with the file, and the system's message.
#pragma once

#include <windows.h>

#include <string>

namespace zrk {

// "X.dll: not a 32-bit Windows DLL (empty file); the system says: ... (error 193)".
// `error` is what GetLastError gave right after LoadLibrary.
std::string DescribeLoadFailure(const std::string &path, DWORD error);

// The system's text for an error number, without the trailing line break ("" when it has none).
std::string SystemMessage(DWORD error);

}  // namespace zrk
