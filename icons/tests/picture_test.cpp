// The folderitem methods that answer a file's shell icon as a new picture.
#include "fixture.h"

#include <climits>

namespace icontest {
namespace {

const char kIcon[] = "IconZRK as picture";
const char kIconWidth[] = "IconZRK(width as integer) as picture";
const char kMask[] = "IconMaskZRK(width as integer) as picture";
const char kImage[] = "IconImageZRK(width as integer) as picture";

struct Probe {
    int x, y;
    uint32_t colour;
};

class PictureTest : public IconTest {
protected:
    // Calls a picture method; the width is passed only to the forms that declare one.
    REALpicture Picture(const char *decl, REALfolderItem item, int32_t width) {
        if (decl == kIcon) return host().CallExtension<REALpicture>("folderitem", item, decl);
        return host().CallExtension<REALpicture>("folderitem", item, decl, width);
    }
};

TEST_F(PictureTest, PicturesHoldTheShellIconStretchedToTheWidth) {
    // Large icon: red and blue halves inside a 4-pixel transparent border; small icon: green
    // inside a 2-pixel border. Stretched pictures are probed away from the colour edges.
    struct Row {
        const char *name;
        const char *decl;
        int32_t width;
        std::vector<Probe> probes;
    } rows[] = {
        {"no width: large icon at 32",
         kIcon,
         0,
         {{8, 16, kRed}, {23, 16, kBlue}, {1, 1, kBlack}, {30, 30, kBlack}}},
        {"32: large icon", kIconWidth, 32, {{4, 4, kRed}, {27, 27, kBlue}, {3, 3, kBlack}, {28, 28, kBlack}}},
        {"16: small icon",
         kIconWidth,
         16,
         {{2, 2, kGreen}, {13, 13, kGreen}, {1, 1, kBlack}, {14, 14, kBlack}}},
        {"17: large icon shrunk",
         kIconWidth,
         17,
         {{5, 8, kRed}, {12, 8, kBlue}, {0, 0, kBlack}, {16, 16, kBlack}}},
        {"8: small icon shrunk", kIconWidth, 8, {{4, 4, kGreen}, {0, 0, kBlack}}},
        {"64: large icon grown",
         kIconWidth,
         64,
         {{20, 32, kRed}, {44, 32, kBlue}, {4, 4, kBlack}, {60, 60, kBlack}}},
        {"mask 32: black where opaque", kMask, 32, {{16, 16, kBlack}, {1, 1, kWhite}, {30, 30, kWhite}}},
        {"mask 16: the small icon's mask", kMask, 16, {{8, 8, kBlack}, {0, 0, kWhite}, {15, 15, kWhite}}},
        {"image 32: the colours", kImage, 32, {{8, 16, kRed}, {23, 16, kBlue}, {1, 1, kBlack}}},
        {"image 16: the small icon's colours", kImage, 16, {{8, 8, kGreen}, {0, 0, kBlack}}},
    };
    REALfolderItem sample = Item(samplePath);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        REALpicture picture = Picture(row.decl, sample, row.width);
        ASSERT_NE(picture, nullptr);
        Pixels p = Read(picture);
        int size = row.decl == kIcon ? 32 : row.width;
        EXPECT_EQ(p.width, size);
        EXPECT_EQ(p.height, size);
        for (const Probe &probe : row.probes)
            EXPECT_EQ(p.At(probe.x, probe.y), probe.colour) << "at " << probe.x << "," << probe.y;
        EXPECT_EQ(host().RefCount(picture), 1) << "the caller owns the only reference";
        host().Release(picture);
    }
}

TEST_F(PictureTest, MaskIsTheSilhouetteAndImageTheColoursOfTheFullIcon) {
    REALfolderItem sample = Item(samplePath);
    REALpicture full = Picture(kIconWidth, sample, 32);
    REALpicture mask = Picture(kMask, sample, 32);
    REALpicture image = Picture(kImage, sample, 32);
    ASSERT_TRUE(full && mask && image);
    Pixels f = Read(full), m = Read(mask), i = Read(image);
    EXPECT_NE(m.rgb, f.rgb);
    for (size_t n = 0; n < m.rgb.size(); n++) {
        SCOPED_TRACE("pixel " + std::to_string(n));
        ASSERT_TRUE(m.rgb[n] == kBlack || m.rgb[n] == kWhite) << std::hex << m.rgb[n];
        // Opaque pixels are black in the mask and coloured in the icon, and the other way round.
        EXPECT_EQ(m.rgb[n] == kBlack, f.rgb[n] != kBlack);
    }
    // The new picture starts black, and an image drawn through its mask onto black is the image
    // itself, so the image alone matches the full icon pixel for pixel.
    EXPECT_EQ(i.rgb, f.rgb);
    host().Release(full);
    host().Release(mask);
    host().Release(image);
}

TEST_F(PictureTest, FolderGivesTheShellFolderIcon) {
    REALfolderItem item = Item(folder);
    for (int32_t width : {32, 16}) {
        SCOPED_TRACE(width);
        REALpicture picture = Picture(kIconWidth, item, width);
        ASSERT_NE(picture, nullptr);
        Pixels p = Read(picture);
        EXPECT_EQ(p.width, width);
        EXPECT_FALSE(p.Blank());
        host().Release(picture);
    }
}

TEST_F(PictureTest, FailuresAnswerNilAndReleaseEverything) {
    std::string missing = folder + "missing.exe";
    REALfolderItem sample = Item(samplePath);
    zrk::ServedPipe pipe("icons");
    ASSERT_TRUE(pipe.made());
    struct Row {
        const char *name;
        REALfolderItem item;
        const char *failing;  // host entry made to fail, or nullptr
    } rows[] = {
        {"path that does not exist", Item(missing), nullptr},
        {"missing folder in the path", Item(folder + "nowhere\\sample.exe"), nullptr},
        // The system would read the path only up to the NUL: the sample program's.
        {"path holding a NUL", Item(samplePath + std::string("\0.evil", 6)), nullptr},
        // A device is no file, and is not handed to the shell, which would open it.
        {"device", Item("NUL"), nullptr},
        {"serial port", Item("COM1"), nullptr},
        {"device name in a folder", Item(folder + "con.exe"), nullptr},
        {"served pipe", Item(pipe.Names()[0]), nullptr},
        {"served pipe, \\\\?\\ form", Item(pipe.Names()[1]), nullptr},
        {"folder item without a path", ItemWithoutPath(), nullptr},
        {"nil folder item", nullptr, nullptr},
        {"no new picture", sample, "newPicture"},
        {"no graphics for the picture", sample, "pluginPictureGraphicsGetter"},
        {"no path from the host", sample, "REALpathFromFolderItem"},
    };
    for (const Row &row : rows) {
        for (const char *decl : {kIcon, kIconWidth, kMask, kImage}) {
            SCOPED_TRACE(std::string(row.name) + " / " + decl);
            uint64_t mark = host().Mark();
            if (row.failing) host().FailCall(row.failing);
            EXPECT_EQ(Picture(decl, row.item, 32), nullptr);
            host().ClearFaults();
            EXPECT_EQ(host().LiveSince(mark), "") << "a picture, graphics or path left alive";
        }
    }
    EXPECT_EQ(host().RefCount(sample), 1);
    EXPECT_EQ(pipe.Clients(), 0) << "the pipe was opened";
}

TEST_F(PictureTest, WidthOfZeroOrLessAnswersNilWithoutAskingForAPicture) {
    REALfolderItem sample = Item(samplePath);
    // A pending failure of newPicture is used up by the first call that asks for a picture.
    host().FailCall("newPicture");
    for (const char *decl : {kIconWidth, kMask, kImage}) {
        for (int32_t width : {0, -1, -32, INT_MIN}) {
            SCOPED_TRACE(std::string(decl) + " width " + std::to_string(width));
            EXPECT_EQ(Picture(decl, sample, width), nullptr);
        }
    }
    EXPECT_EQ(Picture(kIconWidth, sample, 32), nullptr) << "an earlier call asked for a picture";
    REALpicture picture = Picture(kIconWidth, sample, 32);
    EXPECT_NE(picture, nullptr);
    host().Release(picture);
}

TEST_F(PictureTest, PathLeftUnconvertedStillFindsTheIcon) {
    REALfolderItem sample = Item(samplePath);
    uint64_t mark = host().Mark();
    host().FailCall("REALConvertString");
    REALpicture picture = Picture(kIconWidth, sample, 16);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Read(picture).At(8, 8), kGreen);
    host().Release(picture);
    EXPECT_EQ(host().LiveSince(mark), "") << "the unconverted path was not released";
}

}  // namespace
}  // namespace icontest
