// The paths of the runner's folder items: the bytes the host keeps for an item, in the host's path
// encoding, as plug-ins receive them; their UTF-16 form, which the runner's own members hand the
// wide file functions, so that no code page stands between a path and the file it names.
#pragma once

#include <cstdint>
#include <string>

namespace zrk {
class Host;
}

namespace zrk::script {

// The path's UTF-16 form; false when it names no file: it holds a NUL (the system would read it
// only up to there, and reach another file), it is empty, or its bytes are not text in the
// host's path encoding.
bool WidePath(const Host &host, const std::string &path, std::wstring &wide);
// The wide text in the host's path encoding; false, `path` untouched, where a character has no
// form there.
bool HostPath(const Host &host, const std::wstring &wide, std::string &path);
// The text of a script's string (`encoding` its tag) as a path in the host's path encoding, as the
// host converts strings for the plug-ins; raw bytes and bytes already in that encoding as they
// are. False where the text does not convert.
bool PathFromText(const Host &host, const std::string &text, uint32_t encoding, std::string &path);
// The path as UTF-8, for messages, a NUL shown as <NUL>: its bytes as they are where they are no text.
std::string PathForMessage(const Host &host, const std::string &path);
// "WHAT: the path "TEXT" cannot be written in the host's path encoding: ...", for a text that
// PathFromText refused.
std::string Unwritable(const std::string &what, const std::string &text);
// Whether a name read from a folder listing, in the host's path encoding, names that entry of the
// folder alone as the last part of a path: not empty, no separator, drive colon or NUL, and no
// last dot or space, which the system drops (so "." and ".." are refused too).
bool PlainName(const std::string &name);

}  // namespace zrk::script
