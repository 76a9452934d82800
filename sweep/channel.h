// The records a sweep's worker sends its sweep: one line each, fields apart by tabs, with tabs,
// line breaks and backslashes inside a field escaped.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zrk {

std::string Record(const std::vector<std::string> &fields);  // the line, with its line break
std::vector<std::string> Fields(const std::string &line);    // the line without its line break

// The worker's end of the channel. Records are gathered and written by a thread of its own every
// few milliseconds, since each write is a round trip to the system (under Wine, to its server):
// a call costs no write of its own, and the record of a call that hangs still goes out.
class ChannelWriter {
public:
    explicit ChannelWriter(HANDLE channel);
    ~ChannelWriter();  // writes what is left
    ChannelWriter(const ChannelWriter &) = delete;
    ChannelWriter &operator=(const ChannelWriter &) = delete;

    void Send(const std::vector<std::string> &fields);
    void Flush();
    // For a fault handler, with the process about to end: what was gathered, then this record,
    // written at once, after any batch the writer thread has under way.
    void SendLast(const std::vector<std::string> &fields);

private:
    static DWORD WINAPI Writer(void *self);
    void Write(std::string &text);

    HANDLE channel_, stop_, thread_ = nullptr;
    CRITICAL_SECTION lock_;   // over pending_
    CRITICAL_SECTION write_;  // over the writes, so that they go out in order
    std::string pending_, writing_;
};

}  // namespace zrk
