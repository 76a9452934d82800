// Faults inside plug-in code: where they happened (module and offset) and what was running.
#pragma once

#include <windows.h>

#include <string>

namespace zrk {

// "ZRKMainPlugin.dll+0x14b8" for an address inside a loaded module, the bare address otherwise.
std::string DescribeCodeAddress(const void *address);

// "exception 0xc0000005 (access violation reading 0x00000010) at ZRKMainPlugin.dll+0x14b8": the
// code, its name where it is a common one, and the place.
std::string DescribeException(const EXCEPTION_RECORD &r);

// A text that names one place's calls, kept by that place and named as running at each of them.
// Its serial changes whenever its text does, so that the copy another process reads (see
// MirrorCurrentlyRunning) is written again only when a different text was there. A text made for
// one call has serial 0, and is copied every time.
class KeptText {
public:
    KeptText() = default;
    KeptText(std::string text) : text_(std::move(text)) {}  // serial 0
    void Set(std::string text);                             // a new serial
    const std::string &Text() const { return text_; }
    uint32_t Serial() const { return serial_; }

private:
    std::string text_;
    uint32_t serial_ = 0;
};

// What the process was doing, named in the fault message ("REALPluginMain", a registration call,
// a script's call). What ran before comes back on destruction.
class NowRunning {
public:
    explicit NowRunning(const std::string &what);  // a copy of `what`
    // `what` itself, which outlives this scope: a call made again and again names the text its
    // caller keeps, and no string is made per call.
    explicit NowRunning(const KeptText &what);
    ~NowRunning();
    NowRunning(const NowRunning &) = delete;
    NowRunning &operator=(const NowRunning &) = delete;

private:
    std::string own_;
    const std::string *previous_;
    uint32_t previousSerial_;
};

// What is running now ("" outside anything).
const std::string &CurrentlyRunning();

// From now on every text set (and every one put back) is also in `buffer`, cut to `size - 1`
// bytes and NUL-ended: memory another process can read after this one ended without a word
// (nullptr stops it). Nothing running is an empty text there.
void MirrorCurrentlyRunning(char *buffer, size_t size);

// A fault ends the process at once with this exit code (default: the exception code), after one
// line on standard error naming the exception, the module and offset, and what was running.
void SetFaultExitCode(UINT code);

}  // namespace zrk
