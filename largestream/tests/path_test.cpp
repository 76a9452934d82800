// Paths that name no disk file, answered like a missing file: a NUL inside the host's path, a
// device name (never opened), and an open that gave a device's, a pipe's or a console's handle.
#include "fixture.h"
#include "system.h"

#include <functional>
#include <vector>

namespace {

// Which of the system table's calls were made, and what the opens answer instead of opening.
std::vector<std::string> gAsked;
// One value steers all three open wrappers at once, so a test scripts the wide and the 8-bit opens
// together and still sees in gAsked which of them was used.
HANDLE gAnswer = nullptr;  // nullptr: the real call answers; INVALID_HANDLE_VALUE: a missing file

// Notes the call before passing it on, so a query shows up in gAsked even when the real call then
// fails.
DWORD WINAPI SeenAttributes(LPCSTR path) {
    gAsked.push_back("GetFileAttributesA");
    return GetFileAttributesA(path);
}
DWORD WINAPI SeenCompressedSize(LPCSTR path, LPDWORD high) {
    gAsked.push_back("GetCompressedFileSizeA");
    return GetCompressedFileSizeA(path, high);
}
// The last error is set just for the scripted missing file, because a failed open gives its reason
// there. A real handle is handed over as it is, and whoever asked for the open then owns it.
HANDLE Answer() {
    if (gAnswer == INVALID_HANDLE_VALUE) SetLastError(ERROR_FILE_NOT_FOUND);
    return gAnswer;
}
HANDLE WINAPI SeenW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                    DWORD flags, HANDLE templateFile) {
    gAsked.push_back("CreateFileW");
    return gAnswer ? Answer() : CreateFileW(name, access, share, sa, disposition, flags, templateFile);
}
// Has no WINAPI, unlike SeenW, because the table's createFileWide entry takes a function of the
// default calling convention. It notes a name of its own, so the two wide entries can be told
// apart in gAsked.
HANDLE SeenWide(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                DWORD flags, HANDLE templateFile) {
    gAsked.push_back("CreateFileWide");
    return gAnswer ? Answer() : CreateFileW(name, access, share, sa, disposition, flags, templateFile);
}
HANDLE WINAPI SeenA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                    DWORD flags, HANDLE templateFile) {
    gAsked.push_back("CreateFileA");
    return gAnswer ? Answer() : CreateFileA(name, access, share, sa, disposition, flags, templateFile);
}

// One path-taking member, called on an item; its answer as text ("nil" for no stream), and the
// answer that means "no such file".
struct Member {
    // Goes into the trace text, so a failure inside the nested loops says which call it came from.
    const char *name;
    // Compared as text with what `call` returns, so it must be made the same way: "nil" from
    // Stream, "False" from Test, and for sizes the output of Number.
    std::string none;
    std::function<std::string(zrk::Host &, REALfolderItem)> call;
};

// std::to_string writes six decimals, so a size of 0 is "0.000000" and not "0". Expected values
// must come through here too.
std::string Number(double d) { return std::to_string(d); }

// Puts a recording wrapper in five entries of the library's system table before each test. The
// table holds plain function pointers that carry no context, so the wrappers share their state
// with the tests through gAsked and gAnswer.
class PathTest : public LargeStreamTest {
protected:
    void SetUp() override {
        LargeStreamTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function. Without this check the code
        // below would go on with a setup that did not succeed.
        if (HasFatalFailure()) return;
        LargeStreamSystem *system = table<LargeStreamSystem>();
        ASSERT_NE(nullptr, system);
        system->getFileAttributesA = SeenAttributes;
        system->getCompressedFileSizeA = SeenCompressedSize;
        system->createFileW = SeenW;
        system->createFileWide = SeenWide;
        system->createFileA = SeenA;
        // Both globals outlive a test, so calls noted or a handle scripted by an earlier one must
        // be cleared here.
        gAsked.clear();
        gAnswer = nullptr;
    }

    static std::string Query(zrk::Host &h, REALfolderItem item, const char *decl) {
        return Number(h.CallExtension<double>("folderitem", item, decl));
    }
    static std::string Test(zrk::Host &h, REALfolderItem item, const char *decl) {
        return h.CallExtension<bool>("folderitem", item, decl) ? "True" : "False";
    }
    // Turns the result into text while Held owns the stream. The stream is released on return, so
    // its file is not left open for the next call on the same path.
    static std::string Stream(zrk::Host &h, REALobject stream) {
        Held held(h, stream);
        return stream ? "stream" : "nil";
    }
    static std::string OpenOn(zrk::Host &h, REALfolderItem item, bool write) {
        return Stream(h, h.CallExtension<REALobject>("folderitem", item, kOpen, write));
    }
    // The create method takes two strings, a type and a creator; the same one serves for both, as
    // these tests look only at whether a stream comes back.
    static std::string CreateOn(zrk::Host &h, REALfolderItem item) {
        Held type(h, h.NewString("BINA"));
        return Stream(h, h.CallExtension<REALobject>("folderitem", item, kCreate, type.str(), type.str()));
    }

    // The three calls that can yield a stream. The device and handle tests run just these, while
    // the NUL test copies the list and adds the queries.
    const std::vector<Member> kOpens = {
        {"open to read", "nil", [](zrk::Host &h, REALfolderItem i) { return OpenOn(h, i, false); }},
        {"open to write", "nil", [](zrk::Host &h, REALfolderItem i) { return OpenOn(h, i, true); }},
        {"create", "nil", [](zrk::Host &h, REALfolderItem i) { return CreateOn(h, i); }},
    };
};

// "y.txt<NUL>.evil" would be read by the system as y.txt: sized, opened, or emptied by a create.
TEST_F(PathTest, PathHoldingANulAnswersLikeAMissingFile) {
    // Three opens, five sizes and two attribute tests make ten members, and each runs on all three
    // paths below, thirty calls in all.
    std::vector<Member> members = kOpens;
    for (const char *decl : {"PhysicalFileDataLengthZRK as double", "LogicalFileDataLengthZRK as double",
                             "PhysicalFileTotalLengthZRK as double", "LogicalFileTotalLengthZRK as double",
                             "CompressedFileLengthZRK as double"})
        members.push_back(
            {decl, Number(0.0), [decl](zrk::Host &h, REALfolderItem i) { return Query(h, i, decl); }});
    for (const char *decl : {"IsCompressedFileZRK as boolean", "IsEncryptedFileZRK as boolean"})
        members.push_back(
            {decl, "False", [decl](zrk::Host &h, REALfolderItem i) { return Test(h, i, decl); }});
    // The tails are built with an explicit length because a string made from a plain literal stops
    // at its first NUL. "\0.evil" is 6 bytes: the NUL and five characters.
    const struct {
        const char *name;
        std::string path;
    } paths[] = {
        {"NUL before a second extension", PathOf("y.txt") + std::string("\0.evil", 6)},
        {"NUL at the end", PathOf("y.txt") + std::string("\0", 1)},
        {"NUL between folder and name", PathOf("") + std::string("\0y.txt", 6)},
    };
    // The file must exist under the shortened name. Were a path cut at its NUL, the sizes would
    // come back as 8 instead of 0, the opens would give a stream, and a create would empty the
    // file.
    PutFile("y.txt", "precious");
    for (const auto &path : paths) {
        for (const Member &member : members) {
            SCOPED_TRACE(std::string(path.name) + ", " + member.name);
            // Cleared for each call, so a noted system call belongs to the member named in the
            // trace.
            gAsked.clear();
            Held item(host(), host().NewFolderItem(path.path));
            EXPECT_EQ(member.call(host(), item.get()), member.none);
            // An answer of 0 or nil alone could also come from a system call that failed. The
            // empty list shows that none of the five wrapped entries was reached.
            EXPECT_EQ(gAsked, std::vector<std::string>()) << "the path reached the system";
        }
    }
    EXPECT_EQ(FileBytes("y.txt"), "precious");
}

// A name the system reads as a device is not opened at all, wide or 8-bit.
TEST_F(PathTest, DeviceNamesAreNeverOpened) {
    gAnswer = INVALID_HANDLE_VALUE;  // nothing is opened for real, whatever the library asks
    const std::string names[] = {"NUL",
                                 "COM1",
                                 "CONOUT$",
                                 "AUX",
                                 PathOf("com1.txt"),
                                 PathOf("nul"),
                                 "\\\\.\\pipe\\zrk-largestream",
                                 "\\\\?\\pipe\\zrk-largestream",
                                 "//?/pipe/zrk-largestream",
                                 "\\\\.\\COM1",
                                 "\\\\?\\COM1"};
    // The second round makes the host's string conversion fail, so the library has no wide path
    // and the check must also hold on the 8-bit way.
    for (bool wide : {true, false}) {
        for (const std::string &name : names) {
            for (const Member &member : kOpens) {
                SCOPED_TRACE(name + ", " + member.name + (wide ? "" : ", no wide path"));
                gAsked.clear();
                if (!wide) host().FailCall("REALConvertString");
                Held item(host(), host().NewFolderItem(name));
                EXPECT_EQ(member.call(host(), item.get()), member.none);
                // Faults are lifted before the next item is made; otherwise a refusal meant for
                // this call would reach into the following one.
                host().ClearFaults();
                EXPECT_EQ(gAsked, std::vector<std::string>()) << "a device was opened";
            }
        }
    }
}

// An open that gives a handle of anything but a disk file closes it again and answers nil.
TEST_F(PathTest, HandlesOfOtherThanDiskFilesAreClosed) {
    // An ordinary disk file, so nothing about the name stops the call early. The open is reached,
    // and only the kind of handle it gives can lead to nil.
    PutFile("data.bin", "abc");
    const char *kinds[] = {"NUL device", "pipe"};
    for (bool wide : {true, false}) {
        for (const char *kind : kinds) {
            for (const Member &member : kOpens) {
                SCOPED_TRACE(std::string(kind) + ", " + member.name + (wide ? "" : ", 8-bit open"));
                // writeEnd stays null for the NUL device, which has one handle only; the cleanup
                // below relies on that.
                HANDLE other = INVALID_HANDLE_VALUE, writeEnd = nullptr;
                if (kind[0] == 'N') {
                    // Calls the system directly and not through the table, so this open is not
                    // counted in gAsked.
                    other =
                        CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
                } else {
                    // The library is given the read end. The write end stays with the test, which
                    // closes it after the checks.
                    ASSERT_TRUE(CreatePipe(&other, &writeEnd, nullptr, 0));
                }
                ASSERT_NE(other, INVALID_HANDLE_VALUE);
                // From here the handle belongs to the library, which has to close it. The test
                // does not close it itself, since that would hide a leak.
                gAnswer = other;
                gAsked.clear();
                if (!wide) host().FailCall("REALConvertString");
                Held item(host(), Item("data.bin"));
                EXPECT_EQ(member.call(host(), item.get()), member.none);
                host().ClearFaults();
                // Getting the wrong kind of handle is a final answer. A second entry here would
                // mean that the 8-bit open was tried after the wide one had already succeeded.
                EXPECT_EQ(gAsked.size(), 1u) << "one open, and no second try";
                DWORD flags = 0;
                // The query fails for a handle that is closed. It has to come right after the
                // call, because Windows reuses handle values and a handle opened in between could
                // take the same one.
                EXPECT_FALSE(GetHandleInformation(other, &flags)) << "the handle was left open";
                if (writeEnd) CloseHandle(writeEnd);
            }
        }
    }
    // The last scripted handle is closed by now, so the opens go back to the real calls before the
    // file is checked.
    gAnswer = nullptr;
    EXPECT_EQ(FileBytes("data.bin"), "abc");
}

// Without any fake: the system's own devices give no stream.
TEST_F(LargeStreamTest, RealDevicesGiveNoStream) {
    // The system's own reading of each name, not the table's fakes.
    for (const char *name : {"NUL", "CONOUT$", "CONIN$"}) {
        // This test uses the base fixture, whose table PathTest has not touched, so the names go
        // to the real system if the library lets them through.
        SCOPED_TRACE(name);
        Held item(host(), host().NewFolderItem(name));
        // Held wraps each result so that a stream given by mistake is still released when the
        // check fails.
        EXPECT_FALSE(Held(host(), host().CallExtension<REALobject>("folderitem", item.get(), kOpen, false)));
        EXPECT_FALSE(Held(host(), host().CallExtension<REALobject>("folderitem", item.get(), kOpen, true)));
        Held type(host(), host().NewString("BINA"));
        EXPECT_FALSE(Held(host(), host().CallExtension<REALobject>("folderitem", item.get(), kCreate,
                                                                   type.str(), type.str())));
    }
}

}  // namespace
