// StdoutZRK and StdinZRK: bytes to standard output and from standard input, unchanged.
#include "utilities.h"

namespace zrkmain {

namespace {

void NoFields(REALobject) {}

// A zero-byte write is not made: on a pipe it would wake the reader with 0 bytes, which reads as
// the end of the data.
void Write(REALobject, REALstring data) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    int32_t length = StringLength(data);
    if (!out || length == 0) return;
    DWORD written = 0;
    WriteFile(out, StringText(data), DWORD(length), &written, nullptr);
}

// One ReadFile: whatever it delivers (a console line, what waits in a pipe) is the answer.
REALstring Read(REALobject, int32_t count) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (!in || count <= 0) return nullptr;
    void *buffer = GlobalAlloc(GMEM_ZEROINIT, SIZE_T(count));
    if (!buffer) return nullptr;
    DWORD read = 0;
    REALstring result = nullptr;
    if (ReadFile(in, buffer, DWORD(count), &read, nullptr) && read > 0)
        result = StringFromBytes(buffer, int32_t(read), kEncodingRaw);
    GlobalFree(buffer);
    return result;
}

REALmethodDefinition gStdoutMethods[] = {
    {FN(Write), nullptr, "Write(data as string)", 0},
};

REALmethodDefinition gStdinMethods[] = {
    {FN(Read), nullptr, "Read(count as integer) as string", 0},
};

}  // namespace

REALclassDefinition gStdoutClass = {
    kInterfaceVersion, "StdoutZRK", nullptr, 0, 0, FN(NoFields), FN(NoFields), nullptr, 0, gStdoutMethods, 1, {}, 0, {},
};

REALclassDefinition gStdinClass = {
    kInterfaceVersion, "StdinZRK", nullptr, 0, 0, FN(NoFields), FN(NoFields), nullptr, 0, gStdinMethods, 1, {}, 0, {},
};

}  // namespace zrkmain
