// The folderitem methods that draw a file's shell icon, or an icon stored in it, into graphics.
#include <cstdint>
#include "fixture.h"

namespace icontest {
namespace {

const char kDraw[] = "DrawIconZRK(g as Graphics,x as integer,y as integer)";
const char kDrawWide[] = "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer)";
const char kDrawIndexed[] =
    "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer, WindowsIconIndex as integer)";

// What the graphics hold before each drawing: no icon colour, and not black either, so the
// transparent parts of an icon show it.
const uint32_t kBackground = 0x404040;
// The second icon's border inverts what lies below it.
const uint32_t kInvertedBackground = kBackground ^ kCyan;

bool Same(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DrawTest : public IconTest {
protected:
    void SetUp() override {
        IconTest::SetUp();
        if (HasFatalFailure()) return;
        canvas = Canvas(100, 100, &g);
        Clear(g);
    }
    void Clear(REALgraphics graphics) {
        RECT all = {0, 0, 100, 100};
        HBRUSH brush = CreateSolidBrush(RGB(0x40, 0x40, 0x40));
        FillRect(host().DCOf(graphics), &all, brush);
        DeleteObject(brush);
        GdiFlush();
    }
    void DrawWide(REALfolderItem item, REALgraphics into, int32_t width) {
        host().CallExtension<void>("folderitem", item, kDrawWide, into, int32_t(10), int32_t(20), width);
    }
    void DrawIndexed(REALfolderItem item, REALgraphics into, int32_t width, int32_t index) {
        host().CallExtension<void>("folderitem", item, kDrawIndexed, into, int32_t(10), int32_t(20), width,
                                   index);
    }
    // Checks the painted area of the canvas, then clears the canvas for the next row.
    void ExpectPainted(const RECT &expected) {
        RECT painted = Read(canvas).Painted(kBackground);
        EXPECT_TRUE(Same(painted, expected))
            << "painted " << Describe(painted) << ", expected " << Describe(expected);
        Clear(g);
    }
    REALpicture canvas = nullptr;
    REALgraphics g = nullptr;
};

const RECT kNothing = {0, 0, 0, 0};

TEST_F(DrawTest, DrawIconZRKIsTheWideFormAtWidth32) {
    REALfolderItem sample = Item(samplePath);
    host().CallExtension<void>("folderitem", sample, kDraw, g, int32_t(10), int32_t(20));
    Pixels narrow = Read(canvas);
    REALgraphics wideG = nullptr;
    REALpicture wide = Canvas(100, 100, &wideG);
    Clear(wideG);
    DrawWide(sample, wideG, 32);
    // The large icon's opaque square starts 4 pixels into its 32 by 32 cell; its transparent
    // border leaves the background as it was.
    RECT painted = narrow.Painted(kBackground);
    EXPECT_TRUE(Same(painted, RECT{14, 24, 38, 48})) << Describe(painted);
    EXPECT_EQ(narrow.At(18, 30), kRed);
    EXPECT_EQ(narrow.At(33, 30), kBlue);
    EXPECT_EQ(narrow.At(12, 22), kBackground);
    EXPECT_EQ(Read(wide).rgb, narrow.rgb);
}

TEST_F(DrawTest, WideIconIsTheShellIconStretchedToTheWidth) {
    struct Row {
        const char *name;
        int32_t width;
        RECT painted;  // the icon's cell starts at (10, 20)
        int probeX, probeY;
        uint32_t colour;
    } rows[] = {
        {"64: large icon grown", 64, {18, 28, 66, 76}, 20, 40, kRed},
        {"33: large icon", 33, {14, 24, 39, 49}, 36, 40, kBlue},
        {"16: small icon", 16, {12, 22, 24, 34}, 15, 25, kGreen},
        {"8: small icon shrunk", 8, {11, 21, 17, 27}, 14, 24, kGreen},
        {"0: small icon at its own size", 0, {12, 22, 24, 34}, 15, 25, kGreen},
    };
    REALfolderItem sample = Item(samplePath);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DrawWide(sample, g, row.width);
        EXPECT_EQ(host().Pixel(canvas, row.probeX, row.probeY), row.colour);
        ExpectPainted(row.painted);
    }
}

TEST_F(DrawTest, FolderIconIsDrawn) {
    REALfolderItem item = Item(folder);
    host().CallExtension<void>("folderitem", item, kDraw, g, int32_t(0), int32_t(0));
    RECT painted = Read(canvas).Painted(kBackground);
    EXPECT_GT(painted.right, 0) << "nothing drawn";
    EXPECT_LE(painted.right, 32);
    EXPECT_LE(painted.bottom, 32);
}

TEST_F(DrawTest, NothingToDrawDrawsNothing) {
    REALfolderItem sample = Item(samplePath);
    REALfolderItem missing = Item(folder + "missing.exe");
    REALfolderItem pathless = ItemWithoutPath();
    zrk::ServedPipe pipe("icons");
    ASSERT_TRUE(pipe.made());
    struct Row {
        const char *name;
        REALfolderItem item;
        bool nilGraphics;
        const char *failing;
    } rows[] = {
        {"path that does not exist", missing, false, nullptr},
        // The system would read the path only up to the NUL: the sample program's.
        {"path holding a NUL", Item(samplePath + std::string("\0.evil", 6)), false, nullptr},
        // A device is no file, and is not handed to the shell, which would open it.
        {"device", Item("NUL"), false, nullptr},
        {"serial port", Item("COM1"), false, nullptr},
        {"device name in a folder", Item(folder + "con.exe"), false, nullptr},
        {"served pipe", Item(pipe.Names()[0]), false, nullptr},
        {"served pipe, \\\\?\\ form", Item(pipe.Names()[1]), false, nullptr},
        {"folder item without a path", pathless, false, nullptr},
        {"nil folder item", nullptr, false, nullptr},
        {"nil graphics", sample, true, nullptr},
        {"no path from the host", sample, false, "REALpathFromFolderItem"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALgraphics into = row.nilGraphics ? nullptr : g;
        uint64_t mark = host().Mark();
        if (row.failing) host().FailCall(row.failing, 1);
        host().CallExtension<void>("folderitem", row.item, kDraw, into, int32_t(10), int32_t(20));
        if (row.failing) host().FailCall(row.failing, 1);
        DrawWide(row.item, into, 48);
        if (row.failing) host().FailCall(row.failing, 1);
        DrawIndexed(row.item, into, 32, 0);
        host().ClearFaults();
        EXPECT_EQ(host().LiveSince(mark), "");
        ExpectPainted(kNothing);
    }
    EXPECT_EQ(pipe.Clients(), 0) << "the pipe was opened";
}

TEST_F(DrawTest, NegativeWidthDrawsNothing) {
    REALfolderItem sample = Item(samplePath);
    for (int32_t width : {-1, -32, INT32_MIN}) {
        SCOPED_TRACE(width);
        DrawWide(sample, g, width);
        ExpectPainted(kNothing);
    }
}

TEST_F(DrawTest, IndexedIconIsDrawnAtTheSystemIconSize) {
    ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32) << "the sample icons are made for 32-pixel icons";
    REALfolderItem sample = Item(samplePath);
    REALfolderItem text = Item(MakeFile("notes.txt", "not a program"));
    REALfolderItem missing = Item(folder + "missing.exe");
    REALfolderItem dir = Item(folder);
    struct Row {
        const char *name;
        REALfolderItem item;
        int32_t width, index;
        RECT painted;  // the icon's cell starts at (10, 20)
        int probeX, probeY;
        uint32_t colour;
    } rows[] = {
        // The first icon: red and blue inside a 4-pixel transparent border.
        {"index 0, width 8", sample, 8, 0, {14, 24, 38, 48}, 18, 30, kRed},
        {"index 0, width 64", sample, 64, 0, {14, 24, 38, 48}, 33, 30, kBlue},
        {"index 0, width 0", sample, 0, 0, {14, 24, 38, 48}, 18, 30, kRed},
        // The second icon: yellow inside an 8-pixel border that inverts what lies below.
        {"index 1, width 16", sample, 16, 1, {10, 20, 42, 52}, 26, 36, kYellow},
        {"index 1, width -5", sample, -5, 1, {10, 20, 42, 52}, 11, 21, kInvertedBackground},
        {"index -2: the icon with resource number 2", sample, 32, -2, {10, 20, 42, 52}, 26, 36, kYellow},
        {"index past the last icon", sample, 32, 2, kNothing, 0, 0, kBackground},
        {"index -1 asks for the icon count", sample, 32, -1, kNothing, 0, 0, kBackground},
        {"text file", text, 32, 0, kNothing, 0, 0, kBackground},
        {"path that does not exist", missing, 32, 0, kNothing, 0, 0, kBackground},
        {"folder", dir, 32, 0, kNothing, 0, 0, kBackground},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DrawIndexed(row.item, g, row.width, row.index);
        EXPECT_EQ(host().Pixel(canvas, row.probeX, row.probeY), row.colour);
        ExpectPainted(row.painted);
    }
}

TEST_F(DrawTest, DrawingOutsideTheGraphicsIsClipped) {
    REALfolderItem sample = Item(samplePath);
    host().CallExtension<void>("folderitem", sample, kDraw, g, int32_t(-20), int32_t(90));
    ExpectPainted(RECT{0, 94, 8, 100});
    host().CallExtension<void>("folderitem", sample, kDraw, g, int32_t(100000), int32_t(-100000));
    ExpectPainted(kNothing);
    // Stretched far past the graphics, only the part inside is drawn: the opaque square of a
    // 3200-pixel icon starts 400 pixels into its cell, beyond this 100 by 100 picture.
    DrawWide(sample, g, 3200);
    ExpectPainted(kNothing);
    host().CallExtension<void>("folderitem", sample, kDrawWide, g, int32_t(-1000), int32_t(-1000),
                               int32_t(3200));
    EXPECT_EQ(host().Pixel(canvas, 50, 50), kRed);
    ExpectPainted(RECT{0, 0, 100, 100});
}

}  // namespace
}  // namespace icontest
