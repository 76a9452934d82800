// StdoutZRK and StdinZRK: bytes to standard output and from standard input, unchanged.
#include "utilities.h"

namespace {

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
    GlobalBlock buffer{SIZE_T(count)};
    if (!buffer) return nullptr;
    DWORD read = 0;
    if (!ReadFile(in, buffer.as(), DWORD(count), &read, nullptr) || read == 0) return nullptr;
    return StringFromBytes(buffer.as(), int32_t(read), kEncodingRaw);
}

const REALmethodDefinition kStdoutMethods[] = {
    {FN(Write), nullptr, "Write(data as string)", 0},
};

const REALmethodDefinition kStdinMethods[] = {
    {FN(Read), nullptr, "Read(count as integer) as string", 0},
};

}  // namespace

// Neither class keeps anything: construction and destruction do Nothing.
REALclassDefinition gStdoutClass =
    ClassRecord("StdoutZRK", 0, nullptr, kStdoutMethods).Constructor(FN(Nothing)).Destructor(FN(Nothing));

REALclassDefinition gStdinClass =
    ClassRecord("StdinZRK", 0, nullptr, kStdinMethods).Constructor(FN(Nothing)).Destructor(FN(Nothing));
