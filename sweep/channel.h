// The records a sweep's worker sends its sweep: one line each, fields apart by tabs, with tabs,
// line breaks and backslashes inside a field escaped. Every record the worker writes starts with
// the secret its sweep handed it and its number in order, so that a line anyone else wrote is told
// apart, and a record that came twice is taken once.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zrk {

std::string Record(const std::vector<std::string> &fields);  // the line, with its line break
std::vector<std::string> Fields(const std::string &line);    // the line without its line break

// Memory the sweep shares with its worker: the records the worker has not written to the channel
// yet, whole lines, `used` bytes of them. The sweep reads it once the worker has ended, so that a
// worker that ends without a word (an exit, an abort, a writer held up) loses no record: each is
// there before the next piece of the plug-in's code runs.
struct Ledger {
    volatile LONG used;
    char lines[1];  // kLedgerSize - sizeof(LONG) bytes
};
constexpr size_t kLedgerSize = 1u << 20;

// The worker's end of the channel. Records go into the ledger, which a thread of its own writes
// to the channel every few milliseconds, since each write is a round trip to the system (under
// Wine, to its server): a call costs no write of its own, and the record of a call that hangs
// still goes out.
class ChannelWriter {
public:
    ChannelWriter(HANDLE channel, Ledger *ledger, const std::string &secret);
    ~ChannelWriter();  // writes what is left
    ChannelWriter(const ChannelWriter &) = delete;
    ChannelWriter &operator=(const ChannelWriter &) = delete;

    void Send(const std::vector<std::string> &fields);
    void Flush();
    // For a fault handler, with the process about to end: the record put in the ledger, or
    // written at once should another thread be in the middle of a Send.
    void SendLast(const std::vector<std::string> &fields);

private:
    static DWORD WINAPI Writer(void *self);
    std::string Line(const std::vector<std::string> &fields);
    bool Keep(const std::string &line);     // into the ledger, with lock_ held; false when it is full
    size_t Write(const std::string &text);  // the bytes written

    HANDLE channel_, stop_, thread_ = nullptr;
    Ledger *ledger_;
    std::string secret_;
    unsigned long next_ = 1;  // the next record's number
    CRITICAL_SECTION lock_;   // over the ledger and next_
    CRITICAL_SECTION write_;  // over the writes, so that they go out in order
    std::string writing_;
};

}  // namespace zrk
