// Pictures as Windows bitmap files, the form FolderItem.SaveAsPicture writes.
#pragma once

#include <cstdint>
#include <string>

namespace zrk::script {

// Writes `width` by `height` pixels (0x00RRGGBB, rows from the top) to `path` as a .bmp file of 24
// bits a pixel, the form every viewer opens; false, with the reason in `why`, when it cannot.
bool WriteBitmapFile(const std::wstring &path, const uint32_t *pixels, int width, int height,
                     std::string &why);

}  // namespace zrk::script
