// StdoutZRK.Write and StdinZRK.Read on pipes set as the process's standard handles.
#include "fixture.h"

namespace {

// One pipe standing in for a standard handle; the old handle comes back at the end.
class StdStreamsTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
        savedIn = GetStdHandle(STD_INPUT_HANDLE);
        savedOut = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    void TearDown() override {
        SetStdHandle(STD_INPUT_HANDLE, savedIn);
        SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
        if (readEnd) CloseHandle(readEnd);
        if (writeEnd) CloseHandle(writeEnd);
        MainTest::TearDown();
    }
    std::string Drain() {
        std::string got;
        DWORD waiting = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
            char buffer[256];
            DWORD n = 0;
            if (!ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr)) break;
            got.append(buffer, n);
        }
        return got;
    }
    void Feed(const std::string &bytes) {
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(writeEnd, bytes.data(), DWORD(bytes.size()), &n, nullptr));
    }
    REALobject Stdout() { return Keep(host().NewInstance("StdoutZRK")); }
    REALobject Stdin() { return Keep(host().NewInstance("StdinZRK")); }
    REALstring Read(REALobject in, int32_t count) {
        return Keep(host().CallMethod<REALstring>(in, "Read(count as integer) as string", count));
    }
    HANDLE readEnd = nullptr, writeEnd = nullptr, savedIn = nullptr, savedOut = nullptr;
};

TEST_F(StdStreamsTest, WriteSendsTheBytesUnchanged) {
    SetStdHandle(STD_OUTPUT_HANDLE, writeEnd);
    REALobject out = Stdout();
    struct Row {
        const char *name;
        std::string bytes;
    } rows[] = {
        {"text with line ends", "line\r\nnext\n"},
        {"zero bytes inside", std::string("a\0b\0", 4)},
        {"high bytes", "\xC3\xA9\xFF\x80"},
        {"long", std::string(3000, 'z')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        host().CallMethod<void>(out, "Write(data as string)", Str(row.bytes, kEncodingUTF8));
        EXPECT_EQ(row.bytes, Drain());
    }
    host().CallMethod<void>(out, "Write(data as string)", Str(""));
    host().CallMethod<void>(out, "Write(data as string)", static_cast<REALstring>(nullptr));
    EXPECT_EQ("", Drain());
}

TEST_F(StdStreamsTest, WriteWithoutStandardOutputDoesNothing) {
    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    host().CallMethod<void>(Stdout(), "Write(data as string)", Str("lost"));
    EXPECT_EQ("", Drain());
}

TEST_F(StdStreamsTest, ReadTakesWhatOneReadDelivers) {
    SetStdHandle(STD_INPUT_HANDLE, readEnd);
    REALobject in = Stdin();
    Feed(std::string("ab\0\xFF\r\n", 6));
    REALstring got = Read(in, 100);
    ASSERT_NE(nullptr, got);
    EXPECT_EQ(std::string("ab\0\xFF\r\n", 6), zrk::Host::Text(got));
    EXPECT_EQ(kEncodingRaw, zrk::Host::Encoding(got));

    Feed("0123456789");
    EXPECT_EQ("0123", zrk::Host::Text(Read(in, 4)));
    EXPECT_EQ("456789", zrk::Host::Text(Read(in, 50)));
}

TEST_F(StdStreamsTest, ReadGivesNilAtTheEndAndForNoCount) {
    SetStdHandle(STD_INPUT_HANDLE, readEnd);
    REALobject in = Stdin();
    Feed("x");
    EXPECT_EQ(nullptr, Read(in, 0));
    EXPECT_EQ(nullptr, Read(in, -5));
    EXPECT_EQ("x", zrk::Host::Text(Read(in, 1))) << "nothing was consumed by the refused reads";
    CloseHandle(writeEnd);
    writeEnd = nullptr;
    EXPECT_EQ(nullptr, Read(in, 10)) << "end of input";
    SetStdHandle(STD_INPUT_HANDLE, nullptr);
    EXPECT_EQ(nullptr, Read(in, 10)) << "no standard input";
}

}  // namespace
