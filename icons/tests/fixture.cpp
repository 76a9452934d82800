// Fixture of the icon tests: the test's folder, the .exe association and pixel reading.
#include "fixture.h"

#include <cstdio>

namespace icontest {

namespace {

// Path below HKEY_LOCAL_MACHINE. HKEY_CLASSES_ROOT includes these machine-wide classes, so a key
// made here answers the ".exe" lookup in SetUp.
const char kExeClassKey[] = "Software\\Classes\\.exe";

}  // namespace

// Also true when there are no pixels at all, as when Read got no bits.
bool Pixels::Blank() const {
    for (uint32_t p : rgb)
        if (p != kBlack) return false;
    return true;
}

RECT Pixels::Painted(uint32_t background) const {
    // Starts inside out so that the first differing pixel sets all four sides. Right and bottom
    // are exclusive: a single pixel at (3,5) gives (3,5)-(4,6).
    RECT r = {width, height, 0, 0};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (At(x, y) != background) {
                if (x < r.left) r.left = x;
                if (y < r.top) r.top = y;
                if (x + 1 > r.right) r.right = x + 1;
                if (y + 1 > r.bottom) r.bottom = y + 1;
            }
    // Any differing pixel makes right at least 1, so 0 means none was found.
    if (r.right == 0) r = RECT{0, 0, 0, 0};
    return r;
}

std::string Describe(const RECT &r) {
    // Four 32-bit numbers of up to 11 characters, 7 punctuation marks and the NUL need 52 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", long(r.left), long(r.top), long(r.right),
                  long(r.bottom));
    return text;
}

void IconTest::SetUp() {
    PluginTest::SetUp();
    if (HasFatalFailure()) return;
    // Windows maps .exe to "exefile", whose icon is the program's own; a fresh Wine prefix
    // lacks the mapping and shows every program with a generic icon.
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ".exe", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
    } else if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kExeClassKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                               nullptr) == ERROR_SUCCESS) {
        // Set only when this fixture created the key, so TearDown never deletes a mapping that was
        // there before.
        mappedExe_ = true;
        // The size counts the terminating NUL: 7 letters plus 1.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>("exefile"), 8);
        RegCloseKey(key);
    }

    folder_ = std::make_unique<zrk::TempFolder>("icons");
    ASSERT_TRUE(folder_->made()) << folder_->path();
    folder = folder_->path() + "\\";
    samplePath = folder + "sample.exe";
    ASSERT_TRUE(CopyFileA((zrk::ExeDir() + "icon_sample.exe").c_str(), samplePath.c_str(), TRUE))
        << "the sample program belongs beside the test program";
}

void IconTest::TearDown() {
    // Goes backwards so that graphics are released before the picture they came from; Canvas adds
    // the picture first. This runs before the base TearDown because it needs the host.
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) host().Release(*it);
    owned_.clear();
    PluginTest::TearDown();
    folder_.reset();
    if (mappedExe_) RegDeleteKeyA(HKEY_LOCAL_MACHINE, kExeClassKey);
}

REALfolderItem IconTest::Item(const std::string &path) {
    REALfolderItem item = host().NewFolderItem(path);
    owned_.push_back(item);
    return item;
}

REALfolderItem IconTest::ItemWithoutPath() {
    REALfolderItem item = host().NewFolderItemWithoutPath();
    owned_.push_back(item);
    return item;
}

REALpicture IconTest::Canvas(int width, int height, REALgraphics *graphics) {
    REALpicture picture = host().NewPicture(width, height);
    owned_.push_back(picture);
    *graphics = host().GraphicsOf(picture);
    owned_.push_back(*graphics);
    return picture;
}

std::string IconTest::MakeFile(const std::string &name, const std::string &contents) {
    std::string path = folder + name;
    // Share mode 0 keeps others from opening the file until the handle is closed, so it must be
    // closed before the path is returned.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(file, contents.data(), DWORD(contents.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

Pixels IconTest::Read(REALpicture picture) {
    Pixels p;
    const uint32_t *bits = host().PixelBits(picture, &p.width, &p.height);
    if (!bits) return p;
    // Copies the pixels, so later drawing does not change the result. Rows are taken as packed
    // without padding, which At relies on too.
    p.rgb.assign(bits, bits + size_t(p.width) * size_t(p.height));
    // Drops the top byte so that values compare equal to the colour constants: 0xFFFF0000 becomes
    // kRed.
    for (uint32_t &v : p.rgb) v &= 0x00FFFFFF;
    return p;
}

}  // namespace icontest
