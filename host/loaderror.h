// Loading a plug-in's file: the very file a path names, and why it could not be loaded, in words.
#pragma once

#include <windows.h>

#include <string>

namespace zrk {

// The module of the DLL file `path` names: a bare or relative name is taken from the current
// folder and never searched for along the DLL search path, and the DLL's own imports are looked
// for beside it first. nullptr when it cannot be loaded, with `error` saying why ("cannot load
// X.dll: no such file"), also when the system hands back a module of another file for the name.
HMODULE LoadPluginFile(const std::string &path, std::string &error);

// The full path of `path` as the system reads it against the current folder; "" when it has none.
std::string FullPath(const std::string &path);

// The system's text for an error number, without the trailing line break ("" when it has none).
std::string SystemMessage(DWORD error);

}  // namespace zrk
