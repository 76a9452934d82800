// The host's own classes as scripts use them beyond single members: a folder's items in order,
// a file's length, and pictures saved as bitmap files that hold the very pixels the script read.
#include "child.h"
#include "scripttest.h"

#include <fstream>
#include <map>

namespace zrk::script {
namespace {

class HostClassesTest : public ScriptTest {
public:
    HostClassesTest() : ScriptTest({"ZRKIconPlugin"}) {}
};

void WriteFile(const std::string &path, size_t bytes) {
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

std::string Quoted(std::string path) { return "\"" + path + "\""; }

TEST_F(HostClassesTest, AFolderItsItemsAndTheirLengths) {
    zrk::TempFolder temp("script-folder-items");
    ASSERT_TRUE(temp.made());
    ASSERT_TRUE(CreateDirectoryA(temp.Path("b folder").c_str(), nullptr));
    WriteFile(temp.Path("C.txt"), 3);
    WriteFile(temp.Path("a.txt"), 70000);
    WriteFile(temp.Path("b folder\\inner.bin"), 5);
    std::string f = "Dim f As FolderItem = GetFolderItem(" + Quoted(temp.path()) + ")\n";
    const Case rows[] = {
        {"the items in the order of their letters, whatever their case",
         "Dim i As Integer\nPrint f.Count\nFor i = 1 To f.Count\n  Print f.Item(i).Name\nNext",
         "3\na.txt\nb folder\nC.txt\n"},
        {"lengths of files; 0 for a folder",
         "Print f.Item(1).Length\nPrint f.Item(3).Length\nPrint f.Item(2).Length", "70000\n3\n0\n"},
        {"Nil outside 1 to Count", "Print f.Item(0) = Nil\nPrint f.Item(4) = Nil", "True\nTrue\n"},
        {"a folder inside, and a folder of none",
         "Print f.Item(2).Count\nPrint f.Item(2).Item(1).Name\nPrint f.Item(1).Count\nPrint "
         "f.Child(\"none\").Count",
         "1\ninner.bin\n0\n0\n"},
        {"Directory of a folder, of a file and of nothing",
         "Print f.Directory\nPrint f.Item(2).Directory\nPrint f.Item(1).Directory\nPrint "
         "f.Child(\"none\").Directory",
         "True\nTrue\nFalse\nFalse\n"},
    };
    for (const Case &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, Run(f + row.script));
    }
}

// A bitmap file as a viewer reads it: its header and its pixels, 0x00RRGGBB from the top row.
struct Bitmap {
    std::string problem;  // "" when the file is a bitmap of 24 bits a pixel without compression
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

uint32_t Word(const std::string &b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}

Bitmap ReadBitmap(const std::string &bytes) {
    Bitmap b;
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return b.problem = "no bitmap header", b;
    b.width = int32_t(Word(bytes, 18, 4));
    b.height = int32_t(Word(bytes, 22, 4));
    size_t offset = Word(bytes, 10, 4), row = (size_t(b.width) * 3 + 3) & ~size_t(3);
    if (Word(bytes, 2, 4) != bytes.size()) b.problem = "the size in the header is not the file's";
    if (Word(bytes, 26, 2) != 1 || Word(bytes, 28, 2) != 24 || Word(bytes, 30, 4) != 0)
        b.problem = "not one plane of 24 bits a pixel without compression";
    if (b.width <= 0 || b.height <= 0 || offset + row * size_t(b.height) != bytes.size())
        b.problem = "the rows do not fill the file";
    if (!b.problem.empty()) return b;
    for (int y = 0; y < b.height; y++)  // the bottom row comes first
        for (int x = 0; x < b.width; x++)
            b.pixels.push_back(Word(bytes, offset + row * size_t(b.height - 1 - y) + 3 * size_t(x), 3));
    return b;
}

// The script prints every pixel it reads with Graphics.Pixel, then saves the picture; the file
// holds those pixels, row by row, whatever the picture's width (rows are padded to 4 bytes).
TEST_F(HostClassesTest, ASavedPictureHoldsThePixelsTheScriptRead) {
    zrk::TempFolder temp("script-pictures");
    ASSERT_TRUE(temp.made());
    const std::string read =
        "Dim g As Graphics = p.Graphics\nDim x, y As Integer\nFor y = 0 To p.Height - 1\n"
        "  For x = 0 To p.Width - 1\n    Print Hex(g.Pixel(x, y))\n  Next\nNext\n";
    struct Row {
        const char *name, *picture;
    } rows[] = {
        {"a folder's icon at 16", "Dim p As Picture = SpecialFolder.Temporary.IconZRK(16)"},
        {"its mask at 32", "Dim p As Picture = SpecialFolder.Temporary.IconMaskZRK(32)"},
        {"a drawing at a place inside a larger picture of an odd width",
         "Dim p As Picture = NewPicture(37, 21, 32)\nSpecialFolder.Temporary.DrawWideIconZRK(p.Graphics, 9, "
         "3, 16)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string file = temp.Path("saved.bmp");
        std::string out = Run(std::string(row.picture) + "\n" + read + "GetFolderItem(" + Quoted(file) +
                              ").SaveAsPicture(p)\nPrint Hex(p.Width)\nPrint Hex(p.Height)");
        std::istringstream lines(out);
        std::vector<uint32_t> seen;
        for (std::string line; std::getline(lines, line);)
            seen.push_back(uint32_t(std::stoul(line, nullptr, 16)));
        ASSERT_GE(seen.size(), 2u) << out;
        int height = int(seen.back()), width = int((seen.end() - 2)[0]);
        seen.resize(seen.size() - 2);
        Bitmap saved = ReadBitmap(Slurp(file));
        ASSERT_EQ("", saved.problem);
        EXPECT_EQ(width, saved.width);
        EXPECT_EQ(height, saved.height);
        EXPECT_EQ(seen, saved.pixels);
        std::map<uint32_t, int> colours;
        for (uint32_t p : seen) colours[p]++;
        EXPECT_LT(1u, colours.size()) << "a picture of one colour shows nothing of the order of its pixels";
    }
}

TEST_F(HostClassesTest, SavingAPictureThatCannotBeSaved) {
    const Case rows[] = {
        {"Nil", "Dim p As Picture\nGetFolderItem(\"x.bmp\").SaveAsPicture(p)",
         "error 2:24: FolderItem.SaveAsPicture: the picture is Nil"},
        {"no picture", "GetFolderItem(\"x.bmp\").SaveAsPicture(NewMemoryBlock(4))",
         "error 1:24: FolderItem.SaveAsPicture: expected a Picture"},
        {"a folder that does not exist",
         "GetFolderItem(\"C:\\no such folder\\x.bmp\").SaveAsPicture(NewPicture(1, 1, 32))",
         "error 1:42: FolderItem.SaveAsPicture: cannot write C:\\no such folder\\x.bmp: ..."},
    };
    ExpectCases(*this, &ScriptTest::Run, std::begin(rows), std::end(rows));
}

// The runner's folder items with the large stream library, whose methods take a folder item's
// path as the host hands it.
class FolderItemPathTest : public ScriptTest {
public:
    FolderItemPathTest() : ScriptTest({"ZRKLargeStreamPlugin"}) {}
};

std::string Replaced(std::string text, const std::string &mark, const std::string &by) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

bool WideExists(const std::wstring &path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Narrow(const std::wstring &wide) {
    std::string s(wide.size() * 3, '\0');
    s.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &s[0], int(s.size()),
                                        nullptr, nullptr)));
    return s;
}

std::wstring Wide(const std::string &utf8) {
    std::wstring w(utf8.size(), L'\0');
    w.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &w[0], int(w.size()))));
    return w;
}

void WriteWide(const std::wstring &path, const std::string &bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (f != INVALID_HANDLE_VALUE) ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

// A path that holds a NUL names no file: the system would read it only up to the NUL, and so
// reach victim.txt or keep.txt. Every member answers as for a missing file, those that change a
// file refuse, and a plug-in receives the path whole and refuses it by its own rule. In each
// row {dir} is the test's folder, which holds victim.txt and keep.txt.
TEST_F(FolderItemPathTest, APathHoldingANulNamesNoFile) {
    const Case rows[] = {
        {"a plug-in that creates a file receives the path whole",
         "Print GetFolderItem(\"{dir}\\victim.txt\" + ChrB(0) + \".bak\").CreateLargeBinaryStreamZRK(\"\", "
         "\"\") = Nil\nPrint GetFolderItem(\"{dir}\\victim.txt\" + Chr(0)).OpenAsLargeBinaryStreamZRK(True) "
         "= "
         "Nil",
         "True\nTrue\n"},
        {"the members that read answer as for no file",
         "Dim f As FolderItem = GetFolderItem(\"{dir}\\victim.txt\" + ChrB(0) + \".bak\")\nPrint f.Exists\n"
         "Print f.Directory\nPrint f.Length\nPrint f.Parent = Nil\nPrint f.Child(\"x\").Exists",
         "False\nFalse\n0\nTrue\nFalse\n"},
        {"a folder's path cut at a NUL lists nothing",
         "Dim f As FolderItem = GetFolderItem(\"{dir}\\\" + ChrB(0) + \"x\")\nPrint f.Exists\nPrint "
         "f.Directory\nPrint f.Count\nPrint f.Item(1) = Nil",
         "False\nFalse\n0\nTrue\n"},
        {"the path keeps every byte it was given",
         "Dim f As FolderItem = GetFolderItem(\"{dir}\\victim.txt\" + ChrB(0) + \".bak\")\nPrint "
         "LenB(f.Name)\nPrint AscB(MidB(f.Name, 11, 1))\nPrint MidB(f.Name, 12)\nPrint LenB(f.AbsolutePath) "
         "- LenB(\"{dir}\")",
         "15\n0\n.bak\n16\n"},
        {"Delete refuses",
         "Dim f As FolderItem = GetFolderItem(\"{dir}\\keep.txt\" + ChrB(0) + \".bak\")\nf.Delete",
         "error 2:3: FolderItem.Delete: the path {dir}\\keep.txt<NUL>.bak names no file"},
        {"SaveAsPicture refuses",
         "GetFolderItem(\"{dir}\\victim.txt\" + ChrB(0) + \".bmp\").SaveAsPicture(NewPicture(2, 2, 32))",
         "error 1:...: FolderItem.SaveAsPicture: the path {dir}\\victim.txt<NUL>.bmp names no file"},
        {"CreateAsFolder refuses", "GetFolderItem(\"{dir}\\made\" + ChrB(0) + \"x\").CreateAsFolder",
         "error 1:...: FolderItem.CreateAsFolder: the path {dir}\\made<NUL>x names no file"},
    };
    for (const Case &row : rows) {
        SCOPED_TRACE(row.name);
        zrk::TempFolder temp("script-nul-paths");
        ASSERT_TRUE(temp.made());
        std::ofstream(temp.Path("victim.txt"), std::ios::binary) << "victim";
        std::ofstream(temp.Path("keep.txt"), std::ios::binary) << "keep";
        std::string got = Run(Replaced(row.script, "{dir}", temp.path()));
        std::string want = Replaced(row.expected, "{dir}", temp.path());
        size_t dots = want.find("...");
        if (dots == std::string::npos) {
            EXPECT_EQ(want, got);
        } else {  // what follows the dots is the end of the output
            EXPECT_EQ(want.substr(0, dots), got.substr(0, dots)) << got;
            std::string tail = want.substr(dots + 3);
            EXPECT_TRUE(got.size() >= tail.size() &&
                        got.compare(got.size() - tail.size(), tail.size(), tail) == 0)
                << got;
        }
        EXPECT_EQ("victim", Slurp(temp.Path("victim.txt")));
        EXPECT_EQ("keep", Slurp(temp.Path("keep.txt")));
        EXPECT_FALSE(IsFolder(temp.Path("made")));
        EXPECT_TRUE(host().violations.empty()) << host().violations.front();
    }
}

// A folder's items name its entries and nothing beside it. The 8-bit listing read a file named
// "＼．．＼victim.txt" (full-width) as "\..\victim.txt", which named the victim beside the folder,
// and a folder named "．．" as "..", a dot entry left out. The system drops a name's last dots and
// spaces, so that a path ending in ".. " names the folder's parent and one in "tail." another
// file: such names (made through "\\?\", which keeps them) are reached by their short names.
// Deleting every item the folder lists (the one inside the "．．" folder first) empties the folder
// and leaves the victim.
TEST_F(FolderItemPathTest, AFoldersItemsStayInsideIt) {
    zrk::TempFolder temp("script-listed-names");
    ASSERT_TRUE(temp.made());
    std::ofstream(temp.Path("victim.txt"), std::ios::binary) << "victim";
    std::ofstream(temp.Path("tail"), std::ios::binary) << "tail";
    std::wstring dir = L"\\\\?\\" + Wide(temp.Path("dir")) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    const std::wstring folder = L"\xFF0E\xFF0E",
                       files[] = {L"\xFF3C\xFF0E\xFF0E\xFF3Cvictim.txt", L"plain.txt", L".. ", L"tail.",
                                  folder + L"\\inner.txt"};
    ASSERT_TRUE(CreateDirectoryW((dir + folder).c_str(), nullptr));
    for (const std::wstring &f : files) WriteWide(dir + f, "inside");
    const std::string script = Replaced(
        "Dim d As FolderItem = GetFolderItem(\"{dir}\")\nDim i As Integer\nPrint d.Count\n"
        "For i = d.Count To 1 Step -1\n  Print d.Item(i).Exists\n"
        "  Print d.Item(i).Parent.AbsolutePath = d.AbsolutePath\n  If d.Item(i).Directory Then\n"
        "    Print d.Item(i).Count\n    d.Item(i).Item(1).Delete\n  End If\n  d.Item(i).Delete\nNext\n"
        "Print d.Count",
        "{dir}", temp.Path("dir"));
    // ".. ", plain.txt, tail., then the full-width names, whose code points come after.
    EXPECT_EQ("5\nTrue\nTrue\nTrue\nTrue\n1\nTrue\nTrue\nTrue\nTrue\nTrue\nTrue\n0\n", Run(script));
    EXPECT_EQ("victim", Slurp(temp.Path("victim.txt")));
    EXPECT_EQ("tail", Slurp(temp.Path("tail")));
    for (const std::wstring &gone : files) {
        SCOPED_TRACE(Narrow(gone));
        EXPECT_FALSE(WideExists(dir + gone));
    }
    EXPECT_FALSE(WideExists(dir + folder));
}

// A script's strings are UTF-8, and a path made from one is converted to the host's path
// encoding, as the host converts strings for the plug-ins: "café.txt" names café.txt, not
// cafÃ©.txt, for the runner's members and for a plug-in alike. {dir} holds café.txt, 3 bytes.
TEST_F(FolderItemPathTest, AScriptsTextNamesTheFileItSays) {
    struct Row {
        const char *name, *script, *expected;
        const char *made;  // a file or folder the script made, by its wide name; "" none
    } rows[] = {
        {"an existing file",
         "Dim f As FolderItem = GetFolderItem(\"{dir}\\caf\xC3\xA9.txt\")\nPrint f.Exists\n"
         "Print f.Length\nPrint GetFolderItem(\"{dir}\").Child(\"caf\xC3\xA9.txt\").Length",
         "True\n3\n3\n", ""},
        {"its listed item is the same file",
         "Dim f As FolderItem = GetFolderItem(\"{dir}\\caf\xC3\xA9.txt\")\n"
         "Print GetFolderItem(\"{dir}\").Item(1).AbsolutePath = f.AbsolutePath",
         "True\n", ""},
        {"a folder the runner makes",
         "GetFolderItem(\"{dir}\\d\xC3\xA9j\xC3\xA0\").CreateAsFolder\n"
         "Print GetFolderItem(\"{dir}\\d\xC3\xA9j\xC3\xA0\").Directory",
         "True\n", "d\xC3\xA9j\xC3\xA0"},
        {"a file a plug-in makes",
         "Print GetFolderItem(\"{dir}\\na\xC3\xAFve.bin\").CreateLargeBinaryStreamZRK(\"\", \"\") = Nil",
         "False\n", "na\xC3\xAFve.bin"},
        {"a name the path encoding cannot hold", "Print GetFolderItem(\"{dir}\\\xE6\x97\xA5.txt\").Exists",
         "error 1:7: GetFolderItem: the path \"{dir}\\\xE6\x97\xA5.txt\" cannot be written in the host's "
         "path "
         "encoding: it holds a character that encoding lacks, or bytes that are no text in its own",
         ""},
        {"a child the path encoding cannot hold",
         "Print GetFolderItem(\"{dir}\").Child(\"\xE6\x97\xA5\").Exists", "error 1:...", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        zrk::TempFolder temp("script-utf8-names");
        ASSERT_TRUE(temp.made());
        WriteWide(Wide(temp.Path("caf\xC3\xA9.txt")), "abc");
        std::string got = Run(Replaced(row.script, "{dir}", temp.path()));
        std::string want = Replaced(row.expected, "{dir}", temp.path());
        if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0)
            EXPECT_EQ(want.substr(0, want.size() - 3), got.substr(0, want.size() - 3)) << got;
        else
            EXPECT_EQ(want, got);
        if (*row.made) EXPECT_TRUE(WideExists(Wide(temp.Path(row.made))));
        EXPECT_TRUE(WideExists(Wide(temp.Path("caf\xC3\xA9.txt"))));
        EXPECT_FALSE(
            WideExists(Wide(temp.Path("caf\xC3\x83\xC2\xA9.txt"))));  // café.txt read as Windows Latin 1
    }
}

}  // namespace
}  // namespace zrk::script
