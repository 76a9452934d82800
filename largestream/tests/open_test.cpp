// Opening and creating streams over files: access, share modes, the 8-bit fallback, ownership
// of the handle.
#include "fixture.h"
#include "system.h"

#include <cstring>
#include <vector>

namespace {

// Runs the library's open and create methods inside a test host and judges them by what the stream
// reports, what bytes the file holds and what the test itself may still open. Most tests end a
// stream by closing the scope of its Held, and only then look at the file, since a writer shares
// it with nobody. RecordedOpenTest goes further: it puts recorders into the library's system
// table, which log each open in gOpens and, steered by gWideAnswer and gWideError, can answer for
// the wide open. Those globals outlive a test, so its SetUp resets the list and the answer.
class OpenTest : public LargeStreamTest {
protected:
    // The handle word of a stream's instance data block, as the host laid it out.
    HANDLE HandleOf(REALobject stream) {
        const zrk::ClassInfo *cls = host().FindClass("LargeBinaryStreamZRK");
        HANDLE h;
        // The handle begins four bytes into the block, after the byte-sized flags;
        // ResStreamUsesTheBaseClassBlock checks two of them at bytes 1 and 2. It is copied out
        // with memcpy, so nothing is assumed about alignment.
        std::memcpy(&h, reinterpret_cast<char *>(stream) + cls->def->dataOffset + 4, sizeof(h));
        return h;
    }
    // Both branches give a writable stream, but the create branch also empties the file, so
    // callers put the file anew for each round or expect a length of 0.
    REALobject Writer(const std::string &name, bool create) {
        return create ? Create(name) : Open(name, true);
    }
};

TEST_F(OpenTest, MissingFileOpensAsNilAndIsNotCreated) {
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        Held stream(host(), Open("missing.bin", write));
        EXPECT_FALSE(stream);
        // Catches an open that makes the file as a side effect, which a nil stream alone would not
        // show.
        EXPECT_FALSE(FileExists("missing.bin"));
    }
}

TEST_F(OpenTest, CreateMakesAnEmptyWritableStream) {
    struct Row {
        const char *name;
        const char *before;
    } rows[] = {
        {"new file", nullptr},
        {"existing file is emptied", "0123456789"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // With no earlier content the file must not exist at this point; the delete at the end of
        // each round sees to that.
        if (row.before) PutFile("made.bin", row.before);
        {
            Held stream(host(), Create("made.bin"));
            ASSERT_TRUE(stream);
            EXPECT_TRUE(host().GetBool(stream.get(), "CanWrite"));
            EXPECT_EQ(0.0, host().GetDouble(stream.get(), "Length"));
            // Position 0 in a file of length 0 is already the end.
            EXPECT_TRUE(host().GetBool(stream.get(), "EOF"));
            Held s(host(), host().NewString("xyz"));
            Call<void>(stream.get(), "Write(data as string)", s.str());
        }
        // Needs the stream gone: while the writer lives, the helper's own open is refused and the
        // answer would be "<missing>".
        EXPECT_EQ("xyz", FileBytes("made.bin"));
        DeleteFileA(PathOf("made.bin").c_str());
    }
}

TEST_F(OpenTest, ReadStreamReadsAndCannotWrite) {
    PutFile("data.bin", "hello");
    {
        Held stream(host(), Open("data.bin", false));
        ASSERT_TRUE(stream);
        EXPECT_FALSE(host().GetBool(stream.get(), "CanWrite"));
        EXPECT_EQ(5.0, host().GetDouble(stream.get(), "Length"));
        Held s(host(), host().NewString("HE"));
        Call<void>(stream.get(), "Write(data as string)", s.str());
        // A write the stream refuses must not move the position either; otherwise the read of 5
        // bytes below would start at 2 and miss "he".
        EXPECT_EQ(0.0, host().GetDouble(stream.get(), "Position"));
        // Setting the length on a read stream is ignored: it stays 5 rather than being cut to 2,
        // and the position stays 0.
        host().SetDouble(stream.get(), "Length", 2.0);
        EXPECT_EQ(5.0, host().GetDouble(stream.get(), "Length"));
        EXPECT_EQ(0.0, host().GetDouble(stream.get(), "Position"));
        EXPECT_EQ("hello", TextOf(Call<REALstring>(stream.get(), "Read(count as integer) as string", 5)));
    }
    EXPECT_EQ("hello", FileBytes("data.bin"));
}

TEST_F(OpenTest, WriteStreamChangesTheFileInPlace) {
    PutFile("data.bin", "hello");
    {
        Held stream(host(), Open("data.bin", true));
        ASSERT_TRUE(stream);
        EXPECT_TRUE(host().GetBool(stream.get(), "CanWrite"));
        Held s(host(), host().NewString("HE"));
        Call<void>(stream.get(), "Write(data as string)", s.str());
    }
    // Two bytes written at position 0 replace "he" and leave "llo", so opening to write neither
    // empties nor shortens the file.
    EXPECT_EQ("HEllo", FileBytes("data.bin"));
}

// Only the low byte of a Boolean argument counts.
TEST_F(OpenTest, WriteArgumentIsItsLowByte) {
    PutFile("data.bin", "x");
    struct Row {
        // Passed as a full 32-bit word and not as a bool, so that the upper bytes reach the
        // method. 0x100 has a low byte of 0 and gives a read stream; 0xFF has a nonzero one and
        // gives a writer.
        uint32_t word;
        bool canWrite;
    } rows[] = {{1, true}, {0x100, false}, {0xFF, true}, {0, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.word);
        Held item(host(), Item("data.bin"));
        Held stream(host(), host().CallExtension<REALobject>("folderitem", item.get(), kOpen, row.word));
        ASSERT_TRUE(stream);
        EXPECT_EQ(row.canWrite, host().GetBool(stream.get(), "CanWrite"));
        // A second check that does not rely on the stream's own word: a reader lets the test read
        // alongside it, a writer does not.
        EXPECT_EQ(!row.canWrite, CanOpen("data.bin", GENERIC_READ, FILE_SHARE_READ));
    }
}

// Readers share the file with readers only; writers share it with nobody.
TEST_F(OpenTest, ShareModes) {
    enum How { Read, Write, Make };
    struct Row {
        const char *name;
        How first, second;
        bool secondOpens;
    } rows[] = {
        {"reader then reader", Read, Read, true},    {"reader then writer", Read, Write, false},
        {"reader then create", Read, Make, false},   {"writer then reader", Write, Read, false},
        {"writer then writer", Write, Write, false}, {"created then reader", Make, Read, false},
        {"created then writer", Make, Write, false},
    };
    // Opens according to the row; Read and Write differ only in the Boolean handed to Open.
    auto open = [&](How how) {
        return how == Make ? Create("shared.bin") : Open("shared.bin", how == Write);
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PutFile("shared.bin", "abc");
        {
            Held first(host(), open(row.first));
            ASSERT_TRUE(first);
            Held second(host(), open(row.second));
            EXPECT_EQ(row.secondOpens, bool(second));
            // Outside the plug-in the same rules hold.
            EXPECT_EQ(row.first == Read, CanOpen("shared.bin", GENERIC_READ, FILE_SHARE_READ));
            // Fails in each row: a first reader shares reading only and a first writer shares
            // nothing, so write access is refused whatever the test offers to share.
            EXPECT_FALSE(CanOpen("shared.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
        }
        // Only a create that came first empties the file. In "reader then create" the create is
        // refused by the reader's share mode before it can truncate, so "abc" survives.
        EXPECT_EQ(row.first == Make ? "" : "abc", FileBytes("shared.bin"));
        // Asking for read and write access with a share mode of 0 succeeds only when no other
        // handle is open on the file, which makes it the leak check used throughout these tests.
        EXPECT_TRUE(CanOpen("shared.bin", GENERIC_READ | GENERIC_WRITE, 0)) << "a handle stayed open";
    }
}

// The wide open reaches names outside US-ASCII; the folder item's path is Windows Latin 1.
TEST_F(OpenTest, NonAsciiNameOpensThroughTheWidePath) {
    // An empty name yields the folder with its trailing backslash. Widening it char by char is
    // right for a US-ASCII path; the accented letters are added as wide characters.
    std::string folder = PathOf("");
    std::wstring wide = std::wstring(folder.begin(), folder.end()) + L"caf\u00e9-\u00fc.bin";
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, "wide", 4, &written, nullptr);
    CloseHandle(file);
    // 0xE9 and 0xFC are the Windows Latin 1 codes of U+00E9 and U+00FC, so this names the file
    // just made.
    Held stream(host(), Open("caf\xe9-\xfc.bin", false));
    ASSERT_TRUE(stream);
    EXPECT_EQ("wide", TextOf(Call<REALstring>(stream.get(), "Read(count as integer) as string", 10)));
}

// The 8-bit open is tried only when the wide one cannot be: without a wide path (the conversion
// fails). A wide handle that gets no instance is closed, and no second open follows.
TEST_F(OpenTest, FallsBackToTheEightBitOpen) {
    struct Row {
        // The second string is the host function that is made to fail: the string conversion takes
        // away the wide path, the instance call takes away the stream after the file was opened.
        const char *name, *failing;
        bool create, stream;
    } rows[] = {
        {"no wide path, open", "REALConvertString", false, true},
        {"no wide path, create", "REALConvertString", true, true},
        {"no instance for the wide handle, open", "PluginNewInstance", false, false},
        {"no instance for the wide handle, create", "PluginNewInstance", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PutFile("data.bin", "abc");
        host().FailCall(row.failing);
        {
            Held stream(host(), Writer("data.bin", row.create));
            ASSERT_EQ(row.stream, bool(stream));
            if (stream) {
                // The file held "abc", so an open sees 3 bytes and a create sees 0; this shows
                // that the 8-bit fallback keeps the two apart.
                EXPECT_EQ(row.create ? 0.0 : 3.0, host().GetDouble(stream.get(), "Length"));
            }
        }
        host().ClearFaults();
        // Matters most in the rows without a stream: the wide handle was opened there but has no
        // owner whose destructor could close it.
        EXPECT_TRUE(CanOpen("data.bin", GENERIC_READ | GENERIC_WRITE, 0)) << "a handle stayed open";
    }
}

// What each CreateFile call of the library was handed.
struct OpenCall {
    bool wide;
    DWORD flags;
};
// In call order, so back() is the last open tried. The test's own helpers call CreateFileA
// directly and leave no entry here.
std::vector<OpenCall> gOpens;
HANDLE gWideAnswer = nullptr;  // nullptr: the real call answers
// Read only while gWideAnswer is set, which is why SetUp need not reset it.
DWORD gWideError = 0;

HANDLE WINAPI RecordedW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                        DWORD flags, HANDLE templateFile) {
    // Logged before the answer is chosen, so a wide open that is refused by the stub counts as
    // tried.
    gOpens.push_back({true, flags});
    if (!gWideAnswer) return CreateFileW(name, access, share, sa, disposition, flags, templateFile);
    // Set right before returning, as the real call would leave it, because the library decides on
    // the 8-bit retry by this error.
    SetLastError(gWideError);
    return gWideAnswer;
}
HANDLE RecordedWide(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                    DWORD flags, HANDLE templateFile) {
    // The frame's helper answers 0, not INVALID_HANDLE_VALUE, when it has no wide open function.
    if (gWideAnswer == HANDLE(uintptr_t(1))) return nullptr;
    // Passing on to RecordedW gives a wide open one entry in gOpens whichever of the two table
    // entries the library uses.
    return RecordedW(name, access, share, sa, disposition, flags, templateFile);
}
HANDLE WINAPI RecordedA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                        DWORD flags, HANDLE templateFile) {
    gOpens.push_back({false, flags});
    // The 8-bit open is never stubbed: a retry really opens the file, and a create really empties
    // it.
    return CreateFileA(name, access, share, sa, disposition, flags, templateFile);
}

class RecordedOpenTest : public OpenTest {
protected:
    void SetUp() override {
        OpenTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code would go on with a host that may not be there.
        if (HasFatalFailure()) return;
        LargeStreamSystem *system = table<LargeStreamSystem>();
        ASSERT_NE(nullptr, system);
        // The table belongs to the library, so these writes redirect its later opens. Nothing puts
        // the real calls back, as each test has a fresh plug-in.
        system->createFileW = RecordedW;
        system->createFileWide = RecordedWide;
        system->createFileA = RecordedA;
        gOpens.clear();
        gWideAnswer = nullptr;
    }
};

// A path may name a pipe: its server must not be able to act as the host's user.
TEST_F(RecordedOpenTest, EveryOpenAsksForIdentificationOnly) {
    const DWORD security = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
    struct Row {
        const char *name;
        bool create, write;
        const char *failing;
        bool wide;
        DWORD attributes;
    } rows[] = {
        {"open to read", false, false, nullptr, true, 0},
        {"open to write", false, true, nullptr, true, 0},
        {"create", true, true, nullptr, true, FILE_ATTRIBUTE_NORMAL},
        {"8-bit open", false, true, "REALConvertString", false, 0},
        {"8-bit create", true, true, "REALConvertString", false, FILE_ATTRIBUTE_NORMAL},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PutFile("data.bin", "abc");
        gOpens.clear();
        // With the conversion failing there is no wide path to try, so the single recorded open is
        // the 8-bit one.
        if (row.failing) host().FailCall(row.failing);
        Held stream(host(), row.create ? Create("data.bin") : Open("data.bin", row.write));
        host().ClearFaults();
        EXPECT_TRUE(stream);
        // Exactly one open: a second would mean a fallback that was not called for, and none would
        // make gOpens[0] invalid.
        ASSERT_EQ(1u, gOpens.size());
        EXPECT_EQ(row.wide, gOpens[0].wide);
        // The whole word is compared, so a missing security flag fails and so does an extra one.
        // Opens carry no attributes; creates add FILE_ATTRIBUTE_NORMAL.
        EXPECT_EQ(row.attributes | security, gOpens[0].flags);
    }
}

// After a refused wide open the 8-bit text could name another file (and a create would empty
// it); it is tried only where the wide open function is missing or only answers that it is not
// implemented (Windows 98 and ME).
TEST_F(RecordedOpenTest, EightBitRetryOnlyWithoutAWideOpen) {
    struct Row {
        const char *name;
        bool create;
        // The handle value 1 is a marker, never used as a handle: RecordedWide turns it into 0,
        // the sign that there is no wide open function, and logs nothing.
        HANDLE answer;
        DWORD error;
        bool retried;
        const char *after;  // the file's bytes afterwards
    } rows[] = {
        {"open refused", false, INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED, false, "abc"},
        {"open of a missing file", false, INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, false, "abc"},
        {"create refused", true, INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED, false, "abc"},
        {"create with no wide open function", true, HANDLE(uintptr_t(1)), 0, true, ""},
        {"open, wide open not implemented", false, INVALID_HANDLE_VALUE, ERROR_CALL_NOT_IMPLEMENTED, true,
         "abc"},
        {"create, wide open not implemented", true, INVALID_HANDLE_VALUE, ERROR_CALL_NOT_IMPLEMENTED, true,
         ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PutFile("data.bin", "abc");
        gOpens.clear();
        gWideAnswer = row.answer;
        gWideError = row.error;
        {
            Held stream(host(), row.create ? Create("data.bin") : Open("data.bin", true));
            // data.bin exists in each row, even in "open of a missing file", so an 8-bit retry
            // would succeed. A nil stream therefore shows that none was made.
            EXPECT_EQ(row.retried, bool(stream));
        }
        gWideAnswer = nullptr;
        EXPECT_EQ(row.retried, !gOpens.empty() && !gOpens.back().wide) << "the 8-bit open was tried";
        // A refused create must leave "abc"; an 8-bit create that followed it would have emptied
        // the file.
        EXPECT_EQ(row.after, FileBytes("data.bin"));
    }
}

// Where the wide open only answers that it is not implemented, the 8-bit one gives the same
// streams: the same files open or fail, with the same access, and a create empties the file.
TEST_F(RecordedOpenTest, WideOpenNotImplementedGivesTheSameStreams) {
    enum How { Read, Write, Make };
    const uint32_t kLatin1 = kEncodingWindowsLatin1;
    // The name is given twice because the test's helpers need the ANSI name while the library gets
    // the host's text. The same accented letter is E9 in the first, C3 A9 in UTF-8 and 8E in Mac
    // Roman.
    struct Row {
        const char *name;
        const char *file;   // its ANSI name; it holds "abc" unless it is "missing.bin"
        const char *given;  // the host's path to it, in `encoding`
        uint32_t encoding;
        How how;
        bool opens, canWrite;
        double length;
        const char *after;  // the file's bytes after "xyz" was written at the start
    } rows[] = {
        {"open to read", "data.bin", "data.bin", kLatin1, Read, true, false, 3.0, "abc"},
        {"open to write", "data.bin", "data.bin", kLatin1, Write, true, true, 3.0, "xyz"},
        {"open a missing file to read", "missing.bin", "missing.bin", kLatin1, Read, false, false, 0.0,
         "<missing>"},
        {"open a missing file to write", "missing.bin", "missing.bin", kLatin1, Write, false, false, 0.0,
         "<missing>"},
        {"create over a file", "data.bin", "data.bin", kLatin1, Make, true, true, 0.0, "xyz"},
        {"create a new file", "missing.bin", "missing.bin", kLatin1, Make, true, true, 0.0, "xyz"},
        // The host's text of these names another file in the ANSI code page.
        {"UTF-8 path, open to write", "caf\xE9.bin", "caf\xC3\xA9.bin", kEncodingUTF8, Write, true, true, 3.0,
         "xyz"},
        {"UTF-8 path, create over a file", "caf\xE9.bin", "caf\xC3\xA9.bin", kEncodingUTF8, Make, true, true,
         0.0, "xyz"},
        {"Mac Roman path, open to read", "caf\xE9.bin", "caf\x8E.bin", kEncodingMacRoman, Read, true, false,
         3.0, "abc"},
    };
    for (const Row &row : rows) {
        for (bool stubbed : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (stubbed ? ", wide open not implemented" : ", wide open"));
            // The create rows leave this file behind, and each row runs twice, so it must go
            // before each pass or the "missing" rows would find it.
            DeleteFileA(PathOf("missing.bin").c_str());
            if (std::string(row.file) != "missing.bin") PutFile(row.file, "abc");
            // Tells the host which encoding the path text is in; it must be set before Create or
            // Open makes the folder item and asks for its path.
            host().pathEncoding = row.encoding;
            gOpens.clear();
            gWideAnswer = stubbed ? INVALID_HANDLE_VALUE : nullptr;
            gWideError = ERROR_CALL_NOT_IMPLEMENTED;
            {
                Held stream(host(), row.how == Make ? Create(row.given) : Open(row.given, row.how == Write));
                ASSERT_EQ(row.opens, bool(stream));
                if (stream) {
                    EXPECT_EQ(row.canWrite, host().GetBool(stream.get(), "CanWrite"));
                    EXPECT_EQ(row.length, host().GetDouble(stream.get(), "Length"));
                    Held s(host(), host().NewString("xyz"));
                    // Written to read streams too, where it must change nothing: their rows expect
                    // "abc" afterwards.
                    Call<void>(stream.get(), "Write(data as string)", s.str());
                    // A stream open to write shares the file with nobody.
                    EXPECT_EQ(!row.canWrite, CanOpen(row.file, GENERIC_READ, FILE_SHARE_READ));
                }
            }
            gWideAnswer = nullptr;
            EXPECT_EQ(row.after, FileBytes(row.file));
            // Not implemented: the wide open, then the 8-bit one; otherwise the wide one alone.
            ASSERT_EQ(stubbed ? 2u : 1u, gOpens.size());
            // In the stubbed pass the last open is the 8-bit one, in the other pass the wide one;
            // the count checked above ensures that there is a last entry.
            EXPECT_EQ(!stubbed, gOpens.back().wide);
        }
    }
}

TEST_F(OpenTest, NoInstanceAtAllGivesNilAndLeavesNothingOpen) {
    PutFile("data.bin", "abc");
    // Stays removed for both rounds and is not restored, since the host is this test's own.
    host().RemoveEntry("PluginNewInstance");
    for (bool create : {false, true}) {
        SCOPED_TRACE(create ? "create" : "open");
        Held stream(host(), Writer("data.bin", create));
        EXPECT_FALSE(stream);
        EXPECT_TRUE(CanOpen("data.bin", GENERIC_READ | GENERIC_WRITE, 0)) << "a handle stayed open";
    }
}

TEST_F(OpenTest, NoPathGivesNil) {
    PutFile("data.bin", "abc");
    Held type(host(), host().NewString("TEXT"));
    {
        Held item(host(), host().NewFolderItemWithoutPath());
        // Wrapped in a Held although nil is expected, so that a stream returned by mistake is
        // released and does not keep a file open.
        EXPECT_FALSE(Held(host(), host().CallExtension<REALobject>("folderitem", item.get(), kOpen, true)));
        EXPECT_FALSE(Held(host(), host().CallExtension<REALobject>("folderitem", item.get(), kCreate,
                                                                   type.str(), type.str())));
    }
    // Now the item does have a path, but the call that fetches it fails; the result must be nil
    // just the same, with data.bin left unopened.
    host().FailCall("REALpathFromFolderItem");
    EXPECT_FALSE(Held(host(), Open("data.bin", false)));
    EXPECT_TRUE(CanOpen("data.bin", GENERIC_READ | GENERIC_WRITE, 0));
}

// Close and then the destructor: the handle is closed once, and not again by the destructor,
// which would otherwise close whatever handle has taken over the number.
TEST_F(OpenTest, HandleIsClosedExactlyOnce) {
    PutFile("data.bin", "abc");
    PutFile("other.bin", "other");
    HANDLE other = INVALID_HANDLE_VALUE;
    {
        Held stream(host(), Open("data.bin", true));
        ASSERT_TRUE(stream);
        HANDLE before = HandleOf(stream.get());
        EXPECT_NE(nullptr, before);
        Call<void>(stream.get(), "Close");
        // Close clears the stored handle, and that is what lets the second Close and the
        // destructor see that nothing is left to close.
        EXPECT_EQ(nullptr, HandleOf(stream.get()));
        EXPECT_TRUE(CanOpen("data.bin", GENERIC_READ | GENERIC_WRITE, 0)) << "Close left the file open";
        Call<void>(stream.get(), "Close");
        // Opened after Close and before the stream dies, since Windows may hand out the freed
        // handle value again. A destructor still holding the old value would then close this file,
        // and the read below would fail.
        other = CreateFileA(PathOf("other.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, other);
    }
    char bytes[8] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(other, bytes, sizeof(bytes), &got, nullptr))
        << "the destructor closed a handle again";
    EXPECT_EQ(5u, got);
    CloseHandle(other);
}

TEST_F(OpenTest, DestructorClosesTheFile) {
    PutFile("data.bin", "abc");
    for (bool create : {false, true}) {
        SCOPED_TRACE(create ? "create" : "open");
        {
            Held stream(host(), Writer("data.bin", create));
            ASSERT_TRUE(stream);
            // Even the widest share mode is refused while the writer lives, so the open that
            // succeeds after the scope proves the destructor released the file.
            EXPECT_FALSE(CanOpen("data.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
        }
        EXPECT_TRUE(CanOpen("data.bin", GENERIC_READ | GENERIC_WRITE, 0));
    }
}

// ResStreamZRK keeps LargeBinaryStreamZRK's fields at that class's offset.
TEST_F(OpenTest, ResStreamUsesTheBaseClassBlock) {
    Held res(host(), host().NewInstance("ResStreamZRK"));
    ASSERT_TRUE(res);
    const zrk::ClassInfo *base = host().FindClass("LargeBinaryStreamZRK");
    // The base class's offset is applied to an instance of the derived class; the bytes checked
    // below match only if both use the same block.
    const unsigned char *block = reinterpret_cast<const unsigned char *>(res.get()) + base->def->dataOffset;
    EXPECT_FALSE(host().GetBool(res.get(), "LittleEndian"));
    host().SetBool(res.get(), "LittleEndian", true);
    host().SetBool(res.get(), "NoCache", true);
    EXPECT_TRUE(host().GetBool(res.get(), "LittleEndian"));
    // LittleEndian is kept in byte 1 of the block and NoCache in byte 2, each as 1 when true.
    EXPECT_EQ(1, block[1]);
    EXPECT_EQ(1, block[2]);
    EXPECT_FALSE(host().GetBool(res.get(), "CanWrite"));
    EXPECT_TRUE(host().GetBool(res.get(), "EOF"));
    // No file was ever opened for this instance: it cannot write, stands at its end, and a read
    // gives a null string rather than an empty one.
    EXPECT_EQ(nullptr, Call<REALstring>(res.get(), "Read(count as integer) as string", 4));
}

}  // namespace
