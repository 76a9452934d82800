// The records between a sweep and its worker.
#include "channel.h"

#include <cstring>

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

ChannelWriter::ChannelWriter(HANDLE channel, Ledger *ledger, const std::string &secret)
    : channel_(channel),
      stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      ledger_(ledger),
      secret_(secret) {
    InitializeCriticalSection(&lock_);
    InitializeCriticalSection(&write_);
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

std::string ChannelWriter::Line(const std::vector<std::string> &fields) {
    std::vector<std::string> all = {secret_, std::to_string(next_++)};
    all.insert(all.end(), fields.begin(), fields.end());
    return Record(all);
}

bool ChannelWriter::Keep(const std::string &line) {
    size_t used = size_t(ledger_->used), room = kLedgerSize - sizeof(LONG);
    if (line.size() > room - used) return false;
    memcpy(ledger_->lines + used, line.data(), line.size());
    // Counted only once the line is whole: a process that ends here leaves no half record.
    InterlockedExchange(&ledger_->used, LONG(used + line.size()));
    return true;
}

void ChannelWriter::Send(const std::vector<std::string> &fields) {
    EnterCriticalSection(&lock_);
    std::string line = Line(fields);
    bool kept = Keep(line);
    LeaveCriticalSection(&lock_);
    if (kept) return;
    // A full ledger: what it holds goes out now, then this record, by way of the ledger where it
    // fits, or written at once.
    Flush();
    EnterCriticalSection(&lock_);
    kept = Keep(line);
    LeaveCriticalSection(&lock_);
    if (!kept) {
        EnterCriticalSection(&write_);
        Write(line);
        LeaveCriticalSection(&write_);
    }
}

size_t ChannelWriter::Write(const std::string &text) {
    DWORD written = 0;
    size_t at = 0;
    for (; at < text.size(); at += written)
        if (!WriteFile(channel_, text.data() + at, DWORD(text.size() - at), &written, nullptr) || !written)
            break;
    return at;
}

// The ledger's lines written out of the lock, then taken off it as far as they went out: a
// process that ends in between leaves them in the ledger as well, and the sweep takes each record
// once by its number. On a channel that no longer takes them (a plug-in may close any handle),
// they stay in the ledger, and those that find no room there are dropped.
void ChannelWriter::Flush() {
    EnterCriticalSection(&write_);
    EnterCriticalSection(&lock_);
    writing_.assign(ledger_->lines, size_t(ledger_->used));
    LeaveCriticalSection(&lock_);
    size_t sent = Write(writing_);
    // Whole lines only: one cut short goes out again, whole, from the ledger (npos + 1 is 0).
    size_t n = sent == writing_.size() ? sent : sent ? writing_.rfind('\n', sent - 1) + 1 : 0;
    EnterCriticalSection(&lock_);
    size_t used = size_t(ledger_->used);
    memmove(ledger_->lines, ledger_->lines + n, used - n);
    InterlockedExchange(&ledger_->used, LONG(used - n));
    LeaveCriticalSection(&lock_);
    writing_.clear();  // keeps its room: the writer thread seldom allocates
    LeaveCriticalSection(&write_);
}

DWORD WINAPI ChannelWriter::Writer(void *self) {
    ChannelWriter *w = static_cast<ChannelWriter *>(self);
    while (WaitForSingleObject(w->stop_, 20) == WAIT_TIMEOUT) w->Flush();
    return 0;
}

// lock_ is held, if at all, by a thread in Send or Flush (perhaps the one that faulted), which is
// not waited for: the record is then written at once, numbered without the lock. The sweep reads
// the ledger once the process has ended.
void ChannelWriter::SendLast(const std::vector<std::string> &fields) {
    if (!TryEnterCriticalSection(&lock_)) {
        std::vector<std::string> all = {secret_, std::to_string(next_)};
        all.insert(all.end(), fields.begin(), fields.end());
        Write(Record(all));
        return;
    }
    std::string line = Line(fields);
    bool kept = Keep(line);
    LeaveCriticalSection(&lock_);
    if (!kept) Write(line);
}

}  // namespace zrk
