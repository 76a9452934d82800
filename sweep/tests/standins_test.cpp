// What a sweep's worker stands in for, seen from a program that calls the system itself: time
// runs fast, sleeps end at once, message boxes and file dialogs answer at once, loopback names
// are known without a name server, addresses are not named, and display modes stay as they are.
#include "sweep/standins.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <winsock.h>

namespace {

class StandIns : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(zrk::InstallStandIns(zrk::StandInAnswers{7, "C:\\chosen\\file.txt"}, error)) << error;
    }
};

double Seconds(void (*what)()) {
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    what();
    QueryPerformanceCounter(&b);
    return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

TEST_F(StandIns, TimeRunsFastAndSleepsEndAtOnce) {
    DWORD first = GetTickCount(), second = GetTickCount();
    EXPECT_EQ(second - first, 1u << 24);
    EXPECT_LT(Seconds([] { Sleep(5000); }), 1.0);
    EXPECT_LT(Seconds([] { SleepEx(5000, FALSE); }), 1.0);
}

TEST_F(StandIns, QuestionsAreAnswered) {
    long before = zrk::QuestionsAnswered();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "title", MB_YESNO), 7);
    EXPECT_EQ(MessageBoxW(nullptr, L"text", L"title", MB_OK), 7);
    char path[MAX_PATH] = "";
    OPENFILENAMEA open = {};
    open.lStructSize = sizeof open;
    open.lpstrFile = path;
    open.nMaxFile = MAX_PATH;
    EXPECT_TRUE(GetOpenFileNameA(&open));
    EXPECT_STREQ(path, "C:\\chosen\\file.txt");
    char small[8] = "";
    open.lpstrFile = small;
    open.nMaxFile = sizeof small;
    EXPECT_FALSE(GetSaveFileNameA(&open));  // no room for the answer: cancelled
    EXPECT_EQ(zrk::QuestionsAnswered() - before, 4);
}

// Only names that never reach a name server are asked here.
TEST_F(StandIns, LoopbackNamesAreAnsweredHere) {
    struct Row {
        const char *name;
        const char *answer;  // nullptr: not found
    } rows[] = {
        {"localhost", "localhost"}, {"LOCALHOST", "localhost"}, {"127.0.0.5", "localhost"}, {"", nullptr}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        hostent *h = gethostbyname(row.name);
        if (!row.answer) {
            EXPECT_EQ(h, nullptr);
            EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
            continue;
        }
        ASSERT_NE(h, nullptr);
        EXPECT_STREQ(h->h_name, row.answer);
        EXPECT_EQ(static_cast<unsigned char>(h->h_addr_list[0][0]), 127);
    }
}

// An address is not named either: asked of the loopback address alone, which the system would
// name without leaving the machine.
TEST_F(StandIns, AddressesAreNotNamed) {
    typedef int(WINAPI * NameInfo)(const sockaddr *, int, void *, DWORD, void *, DWORD, int);
    HMODULE ws2 = LoadLibraryA("ws2_32.dll");
    ASSERT_NE(ws2, nullptr);
    sockaddr_in loopback = {};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (const char *name : {"getnameinfo", "GetNameInfoW"}) {
        SCOPED_TRACE(name);
        NameInfo nameInfo = reinterpret_cast<NameInfo>(GetProcAddress(ws2, name));
        ASSERT_NE(nameInfo, nullptr);
        wchar_t host[64] = {L'?'};
        EXPECT_EQ(
            nameInfo(reinterpret_cast<const sockaddr *>(&loopback), sizeof loopback, host, 32, nullptr, 0, 0),
            WSAHOST_NOT_FOUND);
        EXPECT_EQ(host[0], L'?');
    }
}

TEST_F(StandIns, DisplayModesStayAsTheyAre) {
    DEVMODEA before = {}, after = {};
    before.dmSize = after.dmSize = sizeof before;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &before));
    DEVMODEA tiny = before;
    tiny.dmPelsWidth = 320;
    tiny.dmPelsHeight = 200;
    EXPECT_EQ(ChangeDisplaySettingsA(&tiny, 0), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &after));
    EXPECT_EQ(after.dmPelsWidth, before.dmPelsWidth);
    EXPECT_EQ(after.dmPelsHeight, before.dmPelsHeight);
}

}  // namespace
