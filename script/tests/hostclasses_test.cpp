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

}  // namespace
}  // namespace zrk::script
