// The methods added to folderitem: a file's shell icon drawn or made into a picture, and the
// icon-family and custom-icon methods, which have no service behind them on Windows.
#include "icons.h"

#include <shellapi.h>

#include <cstring>

namespace {

// Holds an icon handle and destroys it on every path out.
class IconHandle {
public:
    explicit IconHandle(HICON icon) : icon_(icon) {}
    ~IconHandle() {
        if (icon_) DestroyIcon(icon_);
    }
    IconHandle(const IconHandle &) = delete;
    IconHandle &operator=(const IconHandle &) = delete;
    HICON get() const { return icon_; }
    explicit operator bool() const { return icon_ != nullptr; }

private:
    HICON icon_;
};

// The shell's icon for the path: its small icon for widths up to 16, else its large one, either
// to be stretched to the width. Null when the shell has none (a path that does not exist).
HICON ShellIcon(const StringRef &path, int32_t width) {
    SHFILEINFOA info;
    std::memset(&info, 0, sizeof info);
    UINT flags = SHGFI_ICON | (width <= 16 ? SHGFI_SMALLICON : 0);
    return SHGetFileInfoA(path.text(), 0, &info, sizeof info, flags) ? info.hIcon : nullptr;
}

// A new width-by-width picture of the item's shell icon drawn with `drawFlags` (DI_NORMAL,
// DI_MASK or DI_IMAGE), or nil.
REALpicture FileIconPicture(REALfolderItem item, int32_t width, UINT drawFlags) {
    // A picture without pixels cannot hold an icon, so none is asked for.
    if (!item || width <= 0) return nullptr;
    ObjectRef picture(newPicture(width, width, 32));
    if (!picture) return nullptr;
    ObjectRef graphics(pluginPictureGraphicsGetter(picture.get()));
    if (!graphics) return nullptr;
    HDC dc = REALGraphicsDC(graphics.get());
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return nullptr;
    IconHandle icon(ShellIcon(path, width));
    if (!icon) return nullptr;
    gSystem.drawIconEx(dc, 0, 0, icon.get(), width, width, 0, nullptr, drawFlags);
    return picture.release();
}

REALpicture IconPicture(REALfolderItem item) { return FileIconPicture(item, 32, DI_NORMAL); }

REALpicture IconPictureOfWidth(REALfolderItem item, int32_t width) {
    return FileIconPicture(item, width, DI_NORMAL);
}

REALpicture IconMaskPicture(REALfolderItem item, int32_t width) {
    return FileIconPicture(item, width, DI_MASK);
}

REALpicture IconImagePicture(REALfolderItem item, int32_t width) {
    return FileIconPicture(item, width, DI_IMAGE);
}

// A width of 0 draws the shell's small icon at its own size, as DrawIconEx does. A negative width
// draws nothing: the system's stretch divides by it, and -2^31 faults there.
void DrawFileIcon(REALfolderItem item, REALgraphics g, int32_t x, int32_t y, int32_t width) {
    if (!item || !g || width < 0) return;
    HDC dc = REALGraphicsDC(g);
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return;
    IconHandle icon(ShellIcon(path, width));
    if (icon) gSystem.drawIconEx(dc, x, y, icon.get(), width, width, 0, nullptr, DI_NORMAL);
}

void DrawFileIcon32(REALfolderItem item, REALgraphics g, int32_t x, int32_t y) {
    DrawFileIcon(item, g, x, y, 32);
}

// The icon stored at `index` in the file, drawn at the system's icon size whatever the width.
void DrawIndexedFileIcon(REALfolderItem item, REALgraphics g, int32_t x, int32_t y, int32_t, int32_t index) {
    // ExtractIconA answers index -1 with the number of icons in the file, which is no handle.
    if (!item || !g || index == -1) return;
    HDC dc = REALGraphicsDC(g);
    StringRef path(SystemPathFromFolderItem(item));
    if (!path) return;
    HICON extracted = gSystem.extractIconA(nullptr, path.text(), UINT(index));
    // 1 is its answer for a file that is no program, library or icon file: no handle either.
    IconHandle icon(reinterpret_cast<uintptr_t>(extracted) > 1 ? extracted : nullptr);
    if (icon) gSystem.drawIcon(dc, x, y, icon.get());
}

// Fixed results serve the records without a service: no icon family, and adding or removing a
// custom icon (-1) never touches the file.
const REALmethodDefinition kFolderItemMethods[] = {
    {FN(NoObject), nullptr, "OpenAsIconFamilyZRK as IconFamilyZRK", 0},
    {FN(NoObject), nullptr, "OpenAsIconsFamilyZRK as IconFamilyZRK", 0},
    {FN(IconPicture), nullptr, "IconZRK as picture", 0},
    {FN(IconMaskPicture), nullptr, "IconMaskZRK(width as integer) as picture", 0},
    {FN(IconImagePicture), nullptr, "IconImageZRK(width as integer) as picture", 0},
    {FN(IconPictureOfWidth), nullptr, "IconZRK(width as integer) as picture", 0},
    {FN(DrawFileIcon32), nullptr, "DrawIconZRK(g as Graphics,x as integer,y as integer)", 0},
    {FN(DrawFileIcon), nullptr, "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer)",
     0},
    {FN(DrawIndexedFileIcon), nullptr,
     "DrawWideIconZRK(g as Graphics,x as integer,y as integer,width as integer, WindowsIconIndex as integer)",
     0},
    {FN(MinusOne), nullptr, "RemoveCustomIconFromFileZRK as integer", 0},
    {FN(MinusOne), nullptr, "AddCustomIconZRK(icon as IconFamilyZRK, Compat as boolean) as integer", 0},
    {FN(Zero), nullptr, "FinderUpdateZRK as integer", 0},
};

}  // namespace

REALclassDefinition gFolderItemExtension = ExtensionRecord("folderitem", kFolderItemMethods);
