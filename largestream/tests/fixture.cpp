// The temporary folder of each test and the file helpers the tests share.
#include "fixture.h"

#include <winioctl.h>

void LargeStreamTest::SetUp() {
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    folder_ = std::make_unique<zrk::TempFolder>("largestream");
    ASSERT_TRUE(folder_->made()) << "no temporary folder";
}

void LargeStreamTest::TearDown() {
    // While the host is alive: a file the library left open cannot be deleted.
    if (folder_) {
        EXPECT_EQ("", folder_->Remove()) << "could not be deleted";
    }
    PluginTest::TearDown();
}

void LargeStreamTest::PutFile(const std::string &name, const std::string &bytes) {
    HANDLE file = CreateFileA(PathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << name;
    DWORD written = 0;
    EXPECT_TRUE(bytes.empty() || WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    EXPECT_EQ(bytes.size(), written);
    CloseHandle(file);
}

std::string LargeStreamTest::FileBytes(const std::string &name) {
    HANDLE file = CreateFileA(PathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

bool LargeStreamTest::FileExists(const std::string &name) {
    return GetFileAttributesA(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool LargeStreamTest::CanOpen(const std::string &name, DWORD access, DWORD share) {
    HANDLE file = CreateFileA(PathOf(name).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

void LargeStreamTest::PutSparseFile(const std::string &name, int64_t size) {
    HANDLE file = CreateFileA(PathOf(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << name;
    // Where the file system has no sparse files the extension is written out as zeros by the
    // system itself; Linux file systems under Wine keep it sparse without being asked.
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
}

REALobject LargeStreamTest::Open(const std::string &name, bool write) {
    return OnItem<REALobject>(name, kOpen, write);
}

REALobject LargeStreamTest::Create(const std::string &name) {
    Held type(host(), host().NewString("BINA")), creator(host(), host().NewString("ZRK "));
    return OnItem<REALobject>(name, kCreate, type.str(), creator.str());
}

std::string LargeStreamTest::TextOf(REALstring s) {
    Held held(host(), s);
    return s ? zrk::Host::Text(s) : "<nil>";
}
