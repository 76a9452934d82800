// Fixture of the icon tests: a fresh host and plug-in per test, the test's own folder holding a
// copy of the sample program, and reading pictures back as pixels.
#pragma once

#include "testing.h"

#include <memory>
#include <string>
#include <vector>

namespace icontest {

// The colours of the sample program's icons (make_icons.py).
enum : uint32_t {
    kBlack = 0x000000,
    kWhite = 0xFFFFFF,
    kRed = 0xFF0000,
    kBlue = 0x0000FF,
    kGreen = 0x00FF00,
    kYellow = 0xFFFF00,
    kCyan = 0x00FFFF,
};

// A picture's pixels, top-down rows of 0x00RRGGBB.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
    bool Blank() const;
    // The smallest rectangle holding every pixel that differs from the background; all zero
    // when there is none.
    RECT Painted(uint32_t background = kBlack) const;
};

std::string Describe(const RECT &r);

class IconTest : public zrk::PluginTest {
protected:
    IconTest() : PluginTest("ZRKIconPlugin") {}
    void SetUp() override;
    void TearDown() override;

    // A folder item, or a picture with its graphics, that TearDown releases.
    REALfolderItem Item(const std::string &path);
    REALfolderItem ItemWithoutPath();
    REALpicture Canvas(int width, int height, REALgraphics *graphics);
    // Writes a file into the test's folder and returns its path.
    std::string MakeFile(const std::string &name, const std::string &contents);
    Pixels Read(REALpicture picture);

    std::string folder;      // this test's own folder, with a trailing backslash
    std::string samplePath;  // the copy of the sample program in it

private:
    std::vector<const void *> owned_;
    std::unique_ptr<zrk::TempFolder> folder_;
    bool mappedExe_ = false;
};

}  // namespace icontest
