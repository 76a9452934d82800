// The records between a sweep and its worker.
#include "channel.h"

namespace zrk {

std::string Record(const std::vector<std::string> &fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); i++) {
        if (i) line += '\t';
        for (char c : fields[i]) {
            if (c == '\\' || c == '\t' || c == '\n' || c == '\r') {
                line += '\\';
                line += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
            } else {
                line += c;
            }
        }
    }
    return line + "\n";
}

std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        if (c == '\t') {
            out.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            char e = line[++i];
            out.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            out.back() += c;
        }
    }
    return out;
}

ChannelWriter::ChannelWriter(HANDLE channel)
    : channel_(channel), stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    InitializeCriticalSection(&lock_);
    InitializeCriticalSection(&write_);
    pending_.reserve(1 << 16);
    writing_.reserve(1 << 16);
    thread_ = CreateThread(nullptr, 0, Writer, this, 0, nullptr);
}

ChannelWriter::~ChannelWriter() {
    SetEvent(stop_);
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    Flush();
    CloseHandle(stop_);
    DeleteCriticalSection(&write_);
    DeleteCriticalSection(&lock_);
}

void ChannelWriter::Send(const std::vector<std::string> &fields) {
    std::string line = Record(fields);
    EnterCriticalSection(&lock_);
    pending_ += line;
    LeaveCriticalSection(&lock_);
    if (!thread_) Flush();
}

void ChannelWriter::Write(std::string &text) {
    DWORD written = 0;
    for (size_t at = 0; at < text.size(); at += written)
        if (!WriteFile(channel_, text.data() + at, DWORD(text.size() - at), &written, nullptr) || !written)
            break;
    text.clear();  // keeps its room: the writer thread never allocates
}

// The gathered records swapped out under the lock and written outside it.
void ChannelWriter::Flush() {
    EnterCriticalSection(&write_);
    EnterCriticalSection(&lock_);
    writing_.swap(pending_);
    LeaveCriticalSection(&lock_);
    Write(writing_);
    LeaveCriticalSection(&write_);
}

DWORD WINAPI ChannelWriter::Writer(void *self) {
    ChannelWriter *w = static_cast<ChannelWriter *>(self);
    while (WaitForSingleObject(w->stop_, 20) == WAIT_TIMEOUT) w->Flush();
    return 0;
}

// The writer thread takes lock_ only while it holds write_: once write_ is held here, its batch
// is out, and lock_ is held, if at all, by a thread in Send (perhaps the one that faulted), which
// is not waited for.
void ChannelWriter::SendLast(const std::vector<std::string> &fields) {
    std::string text;
    EnterCriticalSection(&write_);
    if (TryEnterCriticalSection(&lock_)) {
        text.swap(pending_);
        LeaveCriticalSection(&lock_);
    }
    text += Record(fields);
    Write(text);
    LeaveCriticalSection(&write_);
}

}  // namespace zrk
