// Font file activation: real files under Wine, and the GDI calls through recording fakes.
#include "testing.h"

#include "fixture.h"
#include "system.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fonts::kActivate;
using fonts::kDeactivate;

const char kDejaVuSans[] = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";

// Writes a file of `bytes` into the test's folder; its path.
std::string Write(const zrk::TempFolder &folder, const std::string &name, const std::string &bytes) {
    std::string file = folder.Path(name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t BigEndian(const std::string &bytes, size_t at, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width && at + i < bytes.size(); i++) v = (v << 8) | uint8_t(bytes[at + i]);
    return v;
}

void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string Utf16BigEndian(const std::string &ascii) {
    std::string out;
    for (char c : ascii) out += std::string(1, '\0') + c;
    return out;
}

// The system already knows DejaVu Sans, so a copy whose name table calls the face `face` (same
// length, so no offset moves) shows whether the activation itself made the face usable.
std::string RenameFace(std::string font, const std::string &from, const std::string &face) {
    uint32_t tables = BigEndian(font, 4, 2);
    for (uint32_t i = 0; i < tables; i++) {
        size_t record = 12 + 16 * size_t(i);
        if (font.compare(record, 4, "name") != 0) continue;
        size_t offset = BigEndian(font, record + 8, 4), length = BigEndian(font, record + 12, 4);
        if (offset + length > font.size()) return std::string();
        std::string names = font.substr(offset, length);
        ReplaceAll(names, from, face);
        ReplaceAll(names, Utf16BigEndian(from), Utf16BigEndian(face));
        return font.replace(offset, length, names);
    }
    return std::string();
}

int CALLBACK CountFace(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM count) {
    ++*reinterpret_cast<int *>(count);
    return 1;
}

int FacesNamed(const std::string &face) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(wanted.lfFaceName, face.c_str(), LF_FACESIZE);
    int count = 0;
    EnumFontFamiliesExA(dc, &wanted, CountFace, reinterpret_cast<LPARAM>(&count), 0);
    DeleteDC(dc);
    return count;
}

// The face GDI picks for a font asked for by name (a substitute when it knows no such face).
std::string FaceChosenFor(const std::string &face) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
    HGDIOBJ old = SelectObject(dc, font);
    char chosen[LF_FACESIZE];
    memset(chosen, 0x5A, sizeof(chosen));
    int n = GetTextFaceA(dc, sizeof(chosen), chosen);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return n > 0 ? std::string(chosen) : std::string("(no face)");
}

// ---- Recording fakes of the two GDI functions ----

struct FontCall {
    const char *function;
    std::string path;
    DWORD flags;
    PVOID reserved;
};

std::vector<FontCall> gCalls;
int gAnswer = 0;

int WINAPI FakeAdd(LPCSTR name, DWORD flags, PVOID reserved) {
    gCalls.push_back({"add", name ? name : "(null)", flags, reserved});
    return gAnswer;
}

BOOL WINAPI FakeRemove(LPCSTR name, DWORD flags, PVOID reserved) {
    gCalls.push_back({"remove", name ? name : "(null)", flags, reserved});
    return gAnswer;
}

class FontActivationTest : public zrk::PluginTest {
protected:
    FontActivationTest() : PluginTest("ZRKFontPlugin") {}

    void UseFakes() {
        FontsSystem *system = table<FontsSystem>();
        ASSERT_NE(system, nullptr);
        system->addFontResourceExA = FakeAdd;
        system->removeFontResourceExA = FakeRemove;
        gCalls.clear();
        gAnswer = 0x5A5A;
    }
    int32_t Change(const char *declaration, REALfolderItem item, uint32_t onlyLocal) {
        return host().CallExtension<int32_t>("folderitem", item, declaration, onlyLocal);
    }
};

TEST_F(FontActivationTest, BindsBothFunctionsOfGdi32ByName) {
    FontsSystem *system = table<FontsSystem>();
    ASSERT_NE(system, nullptr);
    HMODULE gdi = GetModuleHandleA("gdi32.dll");
    ASSERT_NE(gdi, nullptr);
    EXPECT_NE(system->addFontResourceExA, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(system->addFontResourceExA),
              reinterpret_cast<void *>(GetProcAddress(gdi, "AddFontResourceExA")));
    EXPECT_NE(system->removeFontResourceExA, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(system->removeFontResourceExA),
              reinterpret_cast<void *>(GetProcAddress(gdi, "RemoveFontResourceExA")));
}

// The face is renamed so that no other font file has it: Wine accepts a file whose faces it has
// already (the original DejaVu Sans is one of the system's), but its removal then finds nothing of
// that file to take away.
TEST_F(FontActivationTest, ActivatingARealFontOnlyLocallyMakesItsFaceUsableUntilDeactivated) {
    std::string original = ReadFile(kDejaVuSans);
    if (original.empty()) GTEST_SKIP() << "no DejaVu Sans at " << kDejaVuSans << " (fonts-dejavu-core)";
    // A private face stays for the life of the process should its removal fail: a new name each run.
    static unsigned serial = 0;
    char face[16];
    snprintf(face, sizeof(face), "ZRK%04lX%04X", GetCurrentProcessId() & 0xFFFFu, ++serial & 0xFFFFu);
    ASSERT_EQ(strlen(face), strlen("DejaVu Sans"));
    std::string renamed = RenameFace(original, "DejaVu Sans", face);
    ASSERT_FALSE(renamed.empty()) << "no name table in " << kDejaVuSans;

    zrk::TempFolder folder("fonts");
    std::string path = Write(folder, "activate.ttf", renamed);
    ASSERT_EQ(FacesNamed(face), 0) << face << " is known before the activation";
    REALfolderItem item = host().NewFolderItem(path);

    EXPECT_EQ(Change(kActivate, item, 1), 0);
    EXPECT_GT(FacesNamed(face), 0) << face << " is not enumerated after the activation";
    EXPECT_EQ(FaceChosenFor(face), face);

    EXPECT_EQ(Change(kDeactivate, item, 1), 0);
    EXPECT_EQ(FacesNamed(face), 0) << face << " is still enumerated after the deactivation";
    EXPECT_EQ(Change(kDeactivate, item, 1), 1) << "nothing left to take away";
    host().Release(item);
}

TEST_F(FontActivationTest, FilesThatAreNotFontsAreRefused) {
    zrk::TempFolder folder("fonts");
    const std::string text = "This is not a font file.\r\n";
    const std::string header("\x00\x01\x00\x00\x00\x10\x00\x80", 8);  // a TrueType header and no tables
    struct Row {
        const char *name;
        const std::string *contents;  // nullptr: the file is not made
        uint32_t onlyLocal;
    } rows[] = {
        {"text.ttf", &text, 1},
        {"text-for-all.ttf", &text, 0},
        {"header-only.ttf", &header, 1},
        {"missing.ttf", nullptr, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = row.contents ? Write(folder, row.name, *row.contents) : folder.Path(row.name);
        REALfolderItem item = host().NewFolderItem(path);
        EXPECT_EQ(Change(kActivate, item, row.onlyLocal), 1);
        host().Release(item);
    }
}

TEST_F(FontActivationTest, PassesThePathFlagsAndNoReservedPointer) {
    UseFakes();
    // Folder item paths are Windows Latin 1, the encoding of the System font: bytes pass unchanged.
    const std::string path = "C:\\Fonts to try\\caf\xE9 sans.ttf";
    struct Row {
        const char *name;
        const char *declaration;
        const char *function;
        uint32_t onlyLocal;  // the word the host passes; only its low byte counts
        int answer;
        DWORD flags;
        int32_t result;
        bool failConversion;
    } rows[] = {
        {"activate local", kActivate, "add", 1, 1, FR_PRIVATE, 0, false},
        {"activate for all", kActivate, "add", 0, 1, 0, 0, false},
        {"activate a collection", kActivate, "add", 1, 3, FR_PRIVATE, 0, false},
        {"activate refused", kActivate, "add", 1, 0, FR_PRIVATE, 1, false},
        {"activate negative count", kActivate, "add", 0, -1, 0, 1, false},
        {"activate high bytes only", kActivate, "add", 0x100, 1, 0, 0, false},
        {"activate low byte set", kActivate, "add", 0xFF01, 1, FR_PRIVATE, 0, false},
        {"activate unconverted path", kActivate, "add", 1, 1, FR_PRIVATE, 0, true},
        {"deactivate local", kDeactivate, "remove", 1, TRUE, FR_PRIVATE, 0, false},
        {"deactivate for all", kDeactivate, "remove", 0, TRUE, 0, 0, false},
        {"deactivate refused", kDeactivate, "remove", 0, FALSE, 0, 1, false},
        {"deactivate refused local", kDeactivate, "remove", 1, FALSE, FR_PRIVATE, 1, false},
        {"deactivate high bytes only", kDeactivate, "remove", 0x200, TRUE, 0, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        gCalls.clear();
        gAnswer = row.answer;
        REALfolderItem item = host().NewFolderItem(path);
        if (row.failConversion) host().FailCall("REALConvertString");
        EXPECT_EQ(Change(row.declaration, item, row.onlyLocal), row.result);
        host().ClearFaults();
        ASSERT_EQ(gCalls.size(), 1u);
        EXPECT_STREQ(gCalls[0].function, row.function);
        EXPECT_EQ(gCalls[0].path, path);
        EXPECT_EQ(gCalls[0].flags, row.flags);
        EXPECT_EQ(gCalls[0].reserved, nullptr);
        host().Release(item);
    }
}

TEST_F(FontActivationTest, AFolderItemWithoutAPathAnswersMinusOne) {
    UseFakes();
    REALfolderItem noPath = host().NewFolderItemWithoutPath();
    struct Row {
        const char *name;
        const char *declaration;
        REALfolderItem item;
        uint32_t onlyLocal;
    } rows[] = {
        {"activate, no path", kActivate, noPath, 1},
        {"activate for all, no path", kActivate, noPath, 0},
        {"deactivate, no path", kDeactivate, noPath, 1},
        {"activate, nil item", kActivate, nullptr, 1},
        {"deactivate, nil item", kDeactivate, nullptr, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Change(row.declaration, row.item, row.onlyLocal), -1);
    }
    EXPECT_TRUE(gCalls.empty()) << gCalls.size() << " calls of the font functions";
    host().Release(noPath);
}

// The system would read "font.ttf<NUL>.evil" as font.ttf: refused as a missing file, unasked.
TEST_F(FontActivationTest, APathHoldingANulIsRefusedLikeAMissingFile) {
    UseFakes();
    gAnswer = 1;  // the system would take whatever it is handed
    const std::string font = "C:\\fonts\\font.ttf";
    const struct {
        const char *name;
        std::string path;
    } paths[] = {
        {"NUL before a second extension", font + std::string("\0.evil", 6)},
        {"NUL at the end", font + std::string("\0", 1)},
        {"NUL first", std::string("\0", 1) + font},
    };
    for (const auto &path : paths) {
        for (const char *declaration : {kActivate, kDeactivate}) {
            for (uint32_t onlyLocal : {0u, 1u}) {
                SCOPED_TRACE(std::string(path.name) + ", " + declaration + (onlyLocal ? ", local" : ""));
                REALfolderItem item = host().NewFolderItem(path.path);
                EXPECT_EQ(Change(declaration, item, onlyLocal), 1);
                host().Release(item);
            }
        }
    }
    EXPECT_TRUE(gCalls.empty()) << gCalls.size() << " calls of the font functions";
}

// A name the system reads as a device is refused as a missing file, unasked: GDI opens what it is
// handed, and the open alone changes a serial port's control lines.
TEST_F(FontActivationTest, ADeviceNameIsRefusedLikeAMissingFileWithoutOpeningIt) {
    zrk::ServedPipe pipe("fonts");
    ASSERT_TRUE(pipe.made());
    // The real functions first: the pipe's server would see GDI open it.
    for (const std::string &name : pipe.Names()) {
        for (const char *declaration : {kActivate, kDeactivate}) {
            SCOPED_TRACE(name + ", " + declaration);
            zrk::Held item(host(), host().NewFolderItem(name));
            EXPECT_EQ(Change(declaration, item.get(), 1), 1);
            EXPECT_EQ(pipe.Clients(), 0) << "the pipe was opened";
        }
    }
    UseFakes();
    gAnswer = 1;  // the system would take whatever it is handed
    for (const std::string &name : {std::string("NUL"), std::string("COM1"), std::string("CONOUT$"),
                                    std::string("C:\\fonts\\com1.ttf"), std::string("\\\\.\\COM1")}) {
        for (const char *declaration : {kActivate, kDeactivate}) {
            SCOPED_TRACE(name + ", " + declaration);
            zrk::Held item(host(), host().NewFolderItem(name));
            EXPECT_EQ(Change(declaration, item.get(), 0), 1);
        }
    }
    EXPECT_TRUE(gCalls.empty()) << gCalls.size() << " calls of the font functions, first with "
                                << (gCalls.empty() ? "" : gCalls[0].path);
}

TEST_F(FontActivationTest, WithoutTheSystemFunctionsBothMethodsAnswerMinusOne) {
    FontsSystem *system = table<FontsSystem>();
    ASSERT_NE(system, nullptr);
    system->addFontResourceExA = nullptr;
    system->removeFontResourceExA = nullptr;
    REALfolderItem item = host().NewFolderItem("C:\\fonts\\any.ttf");
    for (uint32_t onlyLocal : {0u, 1u}) {
        SCOPED_TRACE(onlyLocal ? "OnlyLocal true" : "OnlyLocal false");
        EXPECT_EQ(Change(kActivate, item, onlyLocal), -1);
        EXPECT_EQ(Change(kDeactivate, item, onlyLocal), -1);
    }
    // Answered before the folder item is even asked for its path.
    for (const std::string &entry : host().AskedEntries()) EXPECT_NE(entry, "REALpathFromFolderItem");
    host().Release(item);
}

}  // namespace
