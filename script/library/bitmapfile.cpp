// Pictures as Windows bitmap files: a file header, an information header and the rows, from the
// bottom one up, three bytes (blue, green, red) a pixel, each row padded to four bytes. The
// headers hold nothing that changes from one run to the next, so the same pixels always make
// the same bytes.
#include "library/bitmapfile.h"

#include "loaderror.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace zrk::script {

namespace {

void Put16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

constexpr size_t kHeaders = 14 + 40;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots an inch

std::vector<uint8_t> Encoded(const uint32_t *pixels, int width, int height) {
    size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> b(kHeaders + row * size_t(height));
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, kHeaders);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    Put32(b, 22, uint32_t(height));  // positive: the bottom row first
    Put16(b, 26, 1);                 // one plane
    Put16(b, 28, 24);                // bits a pixel, no compression
    Put32(b, 34, uint32_t(row * size_t(height)));
    Put32(b, 38, kPixelsPerMetre);
    Put32(b, 42, kPixelsPerMetre);
    for (int y = 0; y < height; y++) {
        uint8_t *out = &b[kHeaders + row * size_t(height - 1 - y)];
        for (int x = 0; x < width; x++) {
            uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            out[3 * x] = uint8_t(p);
            out[3 * x + 1] = uint8_t(p >> 8);
            out[3 * x + 2] = uint8_t(p >> 16);
        }
    }
    return b;
}

}  // namespace

bool WriteBitmapFile(const std::wstring &path, const uint32_t *pixels, int width, int height,
                     std::string &why) {
    std::vector<uint8_t> bytes = Encoded(pixels, width, height);
    HANDLE f =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        why = SystemMessage(GetLastError());
        return false;
    }
    DWORD written = 0;
    bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    if (!ok) why = SystemMessage(GetLastError());
    CloseHandle(f);
    return ok;
}

}  // namespace zrk::script
