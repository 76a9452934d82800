// Faults inside plug-in code: one line that says what and where, then the process ends.
#include "fault.h"

#include <cstdio>
#include <cstring>

namespace zrk {

static const std::string gNothingRunning;
static const std::string *gRunning = &gNothingRunning;  // the text of the innermost NowRunning
static UINT gExitCode = 0;                              // 0: the exception code

std::string DescribeCodeAddress(const void *address) {
    char text[MAX_PATH + 32];
    HMODULE module = nullptr;
    if (GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCSTR>(address), &module)) {
        char path[MAX_PATH] = "";
        DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
        const char *name = path;
        for (DWORD i = 0; i < n; ++i)
            if (path[i] == '\\' || path[i] == '/') name = path + i + 1;
        unsigned long offset = (unsigned long)(uintptr_t(address) - uintptr_t(module));
        std::snprintf(text, sizeof text, "%s+0x%lx", *name ? name : "?", offset);
    } else {
        std::snprintf(text, sizeof text, "%p", address);
    }
    return text;
}

namespace {

const char *ExceptionName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "access violation";
        case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
        case EXCEPTION_INT_OVERFLOW: return "integer overflow";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
        case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
        case EXCEPTION_IN_PAGE_ERROR: return "page not readable";
        case EXCEPTION_BREAKPOINT: return "breakpoint";
        default: return nullptr;
    }
}

}  // namespace

std::string DescribeException(const EXCEPTION_RECORD &r) {
    char text[96];
    std::snprintf(text, sizeof text, "exception 0x%08lx", (unsigned long)r.ExceptionCode);
    std::string out = text;
    if (const char *name = ExceptionName(r.ExceptionCode)) out += std::string(" (") + name;
    bool access = r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2;
    if (access) {
        ULONG_PTR how = r.ExceptionInformation[0];
        std::snprintf(text, sizeof text, " %s 0x%08lx",
                      how == 0   ? "reading"
                      : how == 1 ? "writing"
                                 : "executing",
                      (unsigned long)r.ExceptionInformation[1]);
        out += text;
    }
    if (ExceptionName(r.ExceptionCode)) out += ")";
    return out + " at " + DescribeCodeAddress(r.ExceptionAddress);
}

static char *gMirror = nullptr;
static size_t gMirrorSize = 0;
static uint32_t gRunningSerial = 0;  // of the innermost NowRunning's text; 0: made for the call
// The kept text whose bytes the mirror holds from its second byte on, and its serial then: naming
// it again writes its first byte back, and nothing running zeroes that byte alone, so that the
// calls of one place write two bytes, not their text twice.
static const std::string *gMirrored = nullptr;
static uint32_t gMirroredSerial = 0;

static void SetRunning(const std::string *what, uint32_t serial) {
    gRunning = what;
    gRunningSerial = serial;
    if (!gMirror) return;
    if (what->empty()) {
        gMirror[0] = 0;
        return;
    }
    if (serial && what == gMirrored && serial == gMirroredSerial) {
        gMirror[0] = (*what)[0];
        return;
    }
    size_t n = what->size() < gMirrorSize ? what->size() : gMirrorSize - 1;
    std::memcpy(gMirror, what->data(), n);
    gMirror[n] = 0;
    gMirrored = serial ? what : nullptr;
    gMirroredSerial = serial;
}

void KeptText::Set(std::string text) {
    static uint32_t last = 0;
    text_ = std::move(text);
    if (++last == 0) last = 1;  // 0 is a text made for one call
    serial_ = last;
}

NowRunning::NowRunning(const std::string &what)
    : own_(what), previous_(gRunning), previousSerial_(gRunningSerial) {
    SetRunning(&own_, 0);
}
NowRunning::NowRunning(const KeptText &what) : previous_(gRunning), previousSerial_(gRunningSerial) {
    SetRunning(&what.Text(), what.Serial());
}
NowRunning::~NowRunning() { SetRunning(previous_, previousSerial_); }
const std::string &CurrentlyRunning() { return *gRunning; }

void MirrorCurrentlyRunning(char *buffer, size_t size) {
    gMirror = size ? buffer : nullptr;
    gMirrorSize = size;
    gMirrored = nullptr;
    if (gMirror) SetRunning(gRunning, gRunningSerial);
}

void SetFaultExitCode(UINT code) { gExitCode = code; }

// A fault in any program built on the emulator ends it at once, rather than leaving it to wait
// for a debugger.
static LONG WINAPI EndOnFault(EXCEPTION_POINTERS *info) {
    const EXCEPTION_RECORD *r = info->ExceptionRecord;
    std::string where = DescribeCodeAddress(r->ExceptionAddress);
    std::fprintf(stderr, "\nunhandled exception 0x%08lx at %s%s%s: ending the process\n",
                 (unsigned long)r->ExceptionCode, where.c_str(), gRunning->empty() ? "" : " during ",
                 gRunning->c_str());
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), gExitCode ? gExitCode : r->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}
static const LPTOP_LEVEL_EXCEPTION_FILTER gPreviousFilter = SetUnhandledExceptionFilter(EndOnFault);

}  // namespace zrk
