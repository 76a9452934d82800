// The records between a sweep and its worker: each field comes back as it was sent, whatever
// bytes it holds; the worker's records carry the secret and their numbers in order, and those a
// closed channel no longer takes stay in the ledger for the sweep to read.
#include "sweep/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RoundTrip {
    const char *name;
    std::vector<std::string> fields;
};

const RoundTrip kRoundTrips[] = {
    {"plain", {"start", "12", "TwiceZRK(n as Integer) as Integer"}},
    {"a path", {"found", "exception", "at C:\\dir\\ZRKPlantedPlugin_test.dll+0x1774e"}},
    {"a backslash before t, n and r", {"\\t\\n\\r", "\\\\"}},
    {"a backslash ending a field", {"a\\", "b\\", "\\"}},
    {"a tab, a line break, a return", {"a\tb", "c\nd", "e\rf"}},
    {"an escape spelled out", {"\\\t", "\\\n\\"}},
    {"empty fields", {"", "", "x", ""}},
    {"a script", {"Dim a1 As String = \"C:\\\"\nEchoZRK(a1)"}},
};

TEST(SweepChannel, RecordsComeBackAsTheyWereSent) {
    for (const RoundTrip &row : kRoundTrips) {
        SCOPED_TRACE(row.name);
        std::string line = zrk::Record(row.fields);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n');
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "a line break inside the record: " << line;
        line.pop_back();
        EXPECT_EQ(zrk::Fields(line), row.fields) << line;
    }
}

// A pipe and a ledger of the test's own, as a worker has them.
class WorkerEnd : public ::testing::Test {
protected:
    WorkerEnd() {
        CreatePipe(&read_, &write_, nullptr, 1 << 16);
        ledger_ = static_cast<zrk::Ledger *>(
            VirtualAlloc(nullptr, zrk::kLedgerSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    }
    ~WorkerEnd() override {
        if (read_) CloseHandle(read_);
        if (write_) CloseHandle(write_);
        if (ledger_) VirtualFree(ledger_, 0, MEM_RELEASE);
    }
    std::vector<std::string> Lines(const std::string &text) {
        std::vector<std::string> out;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            out.push_back(text.substr(at, end - at));
        return out;
    }
    std::string Read() {
        std::string text;
        char buffer[4096];
        DWORD n = 0, waiting = 0;
        while (PeekNamedPipe(read_, nullptr, 0, nullptr, &waiting, nullptr) && waiting &&
               ReadFile(read_, buffer, sizeof buffer, &n, nullptr) && n)
            text.append(buffer, n);
        return text;
    }
    std::string Ledger() const { return std::string(ledger_->lines, size_t(ledger_->used)); }

    HANDLE read_ = nullptr, write_ = nullptr;
    zrk::Ledger *ledger_ = nullptr;
};

TEST_F(WorkerEnd, RecordsCarryTheSecretAndTheirNumbers) {
    ASSERT_TRUE(read_ && ledger_);
    {
        zrk::ChannelWriter channel(write_, ledger_, "0123456789abcdef");
        channel.Send({"loaded"});
        channel.Send({"start", "0", "a\\b"});
        channel.SendLast({"crash", "exception", "x"});
    }
    EXPECT_EQ(Lines(Read()), (std::vector<std::string>{"0123456789abcdef\t1\tloaded",
                                                       "0123456789abcdef\t2\tstart\t0\ta\\\\b",
                                                       "0123456789abcdef\t3\tcrash\texception\tx"}));
    EXPECT_EQ(Ledger(), "") << "sent, and still in the ledger";
}

TEST_F(WorkerEnd, AClosedChannelLeavesTheRecordsInTheLedger) {
    ASSERT_TRUE(read_ && ledger_);
    CloseHandle(read_);
    read_ = nullptr;
    {
        zrk::ChannelWriter channel(write_, ledger_, "0123456789abcdef");
        channel.Send({"start", "7"});
        channel.Flush();
        channel.Send({"end", "7"});
    }
    EXPECT_EQ(Lines(Ledger()),
              (std::vector<std::string>{"0123456789abcdef\t1\tstart\t7", "0123456789abcdef\t2\tend\t7"}));
}

}  // namespace
