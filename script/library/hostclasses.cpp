// The host's own classes as scripts use them: folder items, memory blocks, pictures and their
// graphics, and the SpecialFolder module. Each member is one short function, listed in one table;
// the classes themselves are listed after it, spelt as declared.
#include "library/builtins.h"

#include "library/bitmapfile.h"
#include "library/exceptions.h"
#include "declaration.h"
#include "encoding.h"
#include "host.h"
#include "library/itempaths.h"
#include "library/ownclasses.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zrk::script {

namespace {

// ---- MemoryBlock ----

// Why a block of unknown size may not use the bytes, after "bytes X to Y".
const char *Unreachable(Host::Reach why) {
    switch (why) {
        case Host::Reach::Freed: return " were freed by the host after the block was made over them";
        case Host::Reach::HostWords:
            return " hold words the host keeps in its record: a block may read them, never write them";
        case Host::Reach::NoRecord:
            return " lie in no record of the host: a block over them may read them, never write them";
        default: return " are outside the memory this block can reach";
    }
}

// The block's bytes from offset to offset + length: inside the size it records, or, for a block
// of unknown size, inside the memory the emulator says it can reach.
char *Span(HostCall &c, int32_t offset, int32_t length, bool write) {
    Host &host = c.binding.host();
    REALmemoryBlock b = static_cast<REALmemoryBlock>(c.self);
    int size = host.BlockSize(b);
    char *data = static_cast<char *>(host.BlockData(b));
    std::string bytes = "bytes " + std::to_string(offset) + " to " + std::to_string(int64_t(offset) + length);
    if (offset < 0 || length < 0 || !data || (size >= 0 && (offset > size || length > size - offset)))
        c.Fail(std::string("MemoryBlock.") + c.name + ": " + bytes + " are outside the block of " +
               std::to_string(size));
    Host::Reach reach =
        size < 0 ? host.BlockReach(b, size_t(offset), size_t(length), write) : Host::Reach::Yes;
    if (reach != Host::Reach::Yes)
        c.Fail(std::string("MemoryBlock.") + c.name + ": " + bytes + Unreachable(reach));
    return data + offset;
}

int32_t ReadInt(HostCall &c, int bytes) {
    int32_t v = 0;
    std::memcpy(&v, Span(c, c.Int(0), bytes, false), size_t(bytes));  // little-endian, as on Windows
    return bytes == 1 ? int32_t(uint8_t(v)) : bytes == 2 ? int32_t(int16_t(v)) : v;
}
void WriteInt(HostCall &c, int bytes, const Value &v) {
    int32_t n = ToScalar(v, Base::Integer, c.at).i;
    std::memcpy(Span(c, c.Int(0), bytes, true), &n, size_t(bytes));
}

Value BlockSize(HostCall &c) {
    return Value::Integer(c.binding.host().BlockSize(static_cast<REALmemoryBlock>(c.self)));
}
Value BlockByte(HostCall &c) { return Value::Integer(ReadInt(c, 1)); }
Value BlockShort(HostCall &c) { return Value::Integer(ReadInt(c, 2)); }
Value BlockLong(HostCall &c) { return Value::Integer(ReadInt(c, 4)); }
Value BlockString(HostCall &c) {
    int32_t length = c.Int(1);
    const char *bytes = Span(c, c.Int(0), length, false);
    return c.NewString(bytes, size_t(std::max(length, 0)), kEncodingRaw);
}
Value BlockLittleEndian(HostCall &) { return Value::Boolean(true); }
void SetByte(HostCall &c, const Value &v) { WriteInt(c, 1, v); }
void SetShort(HostCall &c, const Value &v) { WriteInt(c, 2, v); }
void SetLong(HostCall &c, const Value &v) { WriteInt(c, 4, v); }
void SetString(HostCall &c, const Value &v) {
    Value s = ToScalar(v, Base::String, c.at);
    int32_t length = std::min<int32_t>(std::max(c.Int(1), 0), int32_t(s.Length()));
    std::memcpy(Span(c, c.Int(0), length, true), s.Bytes(), size_t(length));
}

// ---- FolderItem ----
// The runner's own members reach files by the wide functions, the path converted from the host's
// path encoding. A path holding a NUL names no file: the system would read it only up to the NUL.

std::string PathOf(HostCall &c) { return c.binding.host().PathOf(static_cast<REALfolderItem>(c.self)); }
// The item's path for the wide functions; false when it names no file.
bool WideOf(HostCall &c, std::wstring &wide) { return WidePath(c.binding.host(), PathOf(c), wide); }
DWORD AttributesOf(HostCall &c) {
    std::wstring wide;
    return WideOf(c, wide) ? GetFileAttributesW(wide.c_str()) : INVALID_FILE_ATTRIBUTES;
}
bool IsDirectory(HostCall &c) {
    DWORD a = AttributesOf(c);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
// The wide path of an item that a member changes; an error for one that names no file.
std::wstring Changed(HostCall &c) {
    std::wstring wide;
    if (!WideOf(c, wide))
        c.Fail(std::string("FolderItem.") + c.name + ": the path " +
               PathForMessage(c.binding.host(), PathOf(c)) + " names no file");
    return wide;
}

Value ItemPath(HostCall &c) {
    std::string p = PathOf(c);
    return c.NewString(p.data(), p.size(), c.binding.host().pathEncoding);
}
Value ItemName(HostCall &c) {
    std::string p = PathOf(c);
    size_t start = p.find_last_of("\\/") + 1;
    return c.NewString(p.data() + start, p.size() - start, c.binding.host().pathEncoding);
}
Value ItemExists(HostCall &c) { return Value::Boolean(AttributesOf(c) != INVALID_FILE_ATTRIBUTES); }
Value ItemDirectory(HostCall &c) { return Value::Boolean(IsDirectory(c)); }
std::string Inside(const std::string &folder, const std::string &name) {
    bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    return folder + (separated ? "" : "\\") + name;
}
Value ItemChild(HostCall &c) {
    const Value &name = c.Text(0);
    std::string path;
    if (!PathFromText(c.binding.host(), name.Text(), name.Encoding(), path))
        c.Fail(Unwritable("FolderItem.Child", name.Text()));
    return c.binding.FolderItem(Inside(PathOf(c), path));
}

// One entry of a folder: its name as the system lists it, and the name its item takes in the
// host's path encoding ("" where neither its name nor its short name can be that).
struct Entry {
    std::wstring key;  // the name in lower case, for the order
    std::wstring name;
    std::string item;
};

// The name the item of a listed entry takes: the listed name, else its short name, where the
// path encoding holds it as a name of this folder alone. The 8-bit listing folds characters
// (a full-width "＼．．" reads "\..") and so named files outside the folder; the host's
// conversions fold nothing, and the check keeps even a folding one inside.
std::string EntryItemName(const Host &host, const WIN32_FIND_DATAW &data) {
    std::string name;
    for (const wchar_t *listed : {data.cFileName, data.cAlternateFileName})
        if (*listed && HostPath(host, listed, name) && PlainName(name)) return name;
    return std::string();
}

// The entries of a folder, in the order of their letters whatever their case (the order in
// which Windows lists a folder of an NTFS volume), so that Item(i) names the same item on every
// system. Only the two real dot entries are left out.
std::vector<Entry> Listing(HostCall &c) {
    std::vector<Entry> found;
    std::wstring folder;
    if (!WideOf(c, folder)) return found;
    folder += folder.back() == L'\\' || folder.back() == L'/' ? L"*" : L"\\*";
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(folder.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring key = name;
        CharLowerBuffW(&key[0], DWORD(key.size()));
        found.push_back(Entry{key, name, EntryItemName(c.binding.host(), data)});
    } while (FindNextFileW(h, &data));
    FindClose(h);
    std::sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) {
        return a.key != b.key ? a.key < b.key : a.name < b.name;
    });
    return found;
}
Value ItemCount(HostCall &c) { return Value::Integer(int32_t(Listing(c).size())); }
// Item(i) counts from 1; Nil past the last. The item is the folder's path and the listed name,
// never read again as a path of its own: it names that entry and no other.
Value ItemItem(HostCall &c) {
    int32_t i = c.Int(0);
    std::vector<Entry> entries = Listing(c);
    if (i < 1 || size_t(i) > entries.size()) return Value();
    const Entry &e = entries[size_t(i) - 1];
    if (e.item.empty()) {
        std::string utf16(reinterpret_cast<const char *>(e.name.data()), e.name.size() * 2), name;
        ConvertText(utf16, kEncodingUTF16, kEncodingUTF8, name);
        c.Fail("FolderItem.Item: item " + std::to_string(i) + ", " + name +
               ", has a name that no path in the host's path encoding can end in, and no short name");
    }
    return c.binding.Adopt(c.binding.host().NewFolderItem(Inside(PathOf(c), e.item)), Base::Object);
}
// The size of a file in bytes (a Double: files may pass 2 GiB); 0 for a folder or no file.
Value ItemLength(HostCall &c) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    std::wstring wide;
    if (!WideOf(c, wide) || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &d) ||
        (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Value::Double(0);
    return Value::Double(double(d.nFileSizeHigh) * 4294967296.0 + double(d.nFileSizeLow));
}
// The folder the item is in; Nil for a root, and for a path that names no file, which is in no folder.
Value ItemParent(HostCall &c) {
    std::string p = PathOf(c);
    std::wstring wide;
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos || p.size() <= 3 || !WideOf(c, wide)
               ? Value()
               : c.binding.FolderItem(p.substr(0, slash + 1));
}
Value ItemDelete(HostCall &c) {
    std::wstring wide = Changed(c);
    if (IsDirectory(c))
        RemoveDirectoryW(wide.c_str());
    else
        DeleteFileW(wide.c_str());
    return Value();
}
Value ItemCreateAsFolder(HostCall &c) {
    CreateDirectoryW(Changed(c).c_str(), nullptr);
    return Value();
}

// ---- Picture and Graphics ----

// The picture an argument holds; an error for Nil and what is no picture.
REALpicture PictureArg(HostCall &c, size_t i, const char *member) {
    Host &host = c.binding.host();
    if (c.Arg(i).kind == Kind::Nil) c.Fail(std::string(member) + ": the picture is Nil");
    if (c.Arg(i).kind != Kind::Object || !host.PixelBits(static_cast<REALpicture>(c.Arg(i).ref)))
        c.Fail(std::string(member) + ": expected a Picture");
    return static_cast<REALpicture>(c.Arg(i).ref);
}

int PictureSide(Host &host, void *picture, bool height) {
    int w = 0, h = 0;
    host.PixelBits(static_cast<REALpicture>(picture), &w, &h);
    return height ? h : w;
}
Value PictureGraphics(HostCall &c) {
    Host &host = c.binding.host();
    return c.binding.Adopt(host.GraphicsOf(static_cast<REALpicture>(c.self)), Base::Object);
}
Value PictureWidth(HostCall &c) { return Value::Integer(PictureSide(c.binding.host(), c.self, false)); }
Value PictureHeight(HostCall &c) { return Value::Integer(PictureSide(c.binding.host(), c.self, true)); }

Value GraphicsPixel(HostCall &c) {
    COLORREF p = GetPixel(c.binding.host().DCOf(static_cast<REALgraphics>(c.self)), c.Int(0), c.Int(1));
    return Value::Color(p == CLR_INVALID ? 0 : (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p));
}
Value GraphicsDrawPicture(HostCall &c) {
    Host &host = c.binding.host();
    REALpicture picture = PictureArg(c, 0, "Graphics.DrawPicture");
    int32_t x = c.Int(1), y = c.Int(2);  // read first: a bad one throws before the graphics is taken
    REALgraphics source = host.GraphicsOf(picture);
    BitBlt(host.DCOf(static_cast<REALgraphics>(c.self)), x, y, PictureSide(host, picture, false),
           PictureSide(host, picture, true), host.DCOf(source), 0, 0, SRCCOPY);
    host.Release(source);
    return Value();
}

// The picture as a .bmp file at the item's path, which it replaces.
Value ItemSaveAsPicture(HostCall &c) {
    int w = 0, h = 0;
    const uint32_t *pixels = c.binding.host().PixelBits(PictureArg(c, 0, "FolderItem.SaveAsPicture"), &w, &h);
    std::string why;
    if (!WriteBitmapFile(Changed(c), pixels, w, h, why))
        c.Fail("FolderItem.SaveAsPicture: cannot write " + PathForMessage(c.binding.host(), PathOf(c)) +
               ": " + why);
    return Value();
}

// ---- SpecialFolder ----

// The temporary folder, by its short form where the path encoding cannot hold its name.
Value FolderTemporary(HostCall &c) {
    wchar_t temp[MAX_PATH + 1], brief[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    std::string path = ".";
    if (n && n <= MAX_PATH && !HostPath(c.binding.host(), std::wstring(temp, n), path)) {
        DWORD m = GetShortPathNameW(temp, brief, MAX_PATH + 1);
        if (m && m <= MAX_PATH) HostPath(c.binding.host(), std::wstring(brief, m), path);
    }
    return c.binding.FolderItem(path);
}

const HostMember kMembers[] = {
    {"MemoryBlock", "Size", 0, BlockSize, nullptr, true},
    {"MemoryBlock", "Byte", 1, BlockByte, SetByte, true},
    {"MemoryBlock", "Short", 1, BlockShort, SetShort, true},
    {"MemoryBlock", "Long", 1, BlockLong, SetLong, true},
    {"MemoryBlock", "StringValue", 2, BlockString, SetString, true},
    {"MemoryBlock", "LittleEndian", 0, BlockLittleEndian, nullptr, true},
    {"FolderItem", "AbsolutePath", 0, ItemPath, nullptr, true},
    {"FolderItem", "ShellPath", 0, ItemPath, nullptr, true},
    {"FolderItem", "NativePath", 0, ItemPath, nullptr, true},
    {"FolderItem", "Name", 0, ItemName, nullptr, true},
    {"FolderItem", "Exists", 0, ItemExists, nullptr, true},
    {"FolderItem", "Directory", 0, ItemDirectory, nullptr, true},
    {"FolderItem", "Child", 1, ItemChild, nullptr, true},
    {"FolderItem", "Parent", 0, ItemParent, nullptr, true},
    {"FolderItem", "Delete", 0, ItemDelete, nullptr, false},
    {"FolderItem", "CreateAsFolder", 0, ItemCreateAsFolder, nullptr, false},
    {"FolderItem", "Count", 0, ItemCount, nullptr, true},
    {"FolderItem", "Item", 1, ItemItem, nullptr, true},
    {"FolderItem", "Length", 0, ItemLength, nullptr, true},
    {"FolderItem", "SaveAsPicture", 1, ItemSaveAsPicture, nullptr, false},
    {"Picture", "Graphics", 0, PictureGraphics, nullptr, true},
    {"Picture", "Width", 0, PictureWidth, nullptr, true},
    {"Picture", "Height", 0, PictureHeight, nullptr, true},
    {"Graphics", "Pixel", 2, GraphicsPixel, nullptr, true},
    {"Graphics", "DrawPicture", 3, GraphicsDrawPicture, nullptr, false},
    {"SpecialFolder", "Temporary", 0, FolderTemporary, nullptr, true},
    {"RuntimeException", "Message", 0, ExceptionMessageGet, ExceptionMessageSet, true},
    {"RuntimeException", "ErrorNumber", 0, ExceptionNumberGet, ExceptionNumberSet, true},
};

// New MemoryBlock(n) is NewMemoryBlock(n), and so on. Window, Application and PopupMenu exist
// only as the classes that plug-ins extend.
const HostClassRow kClasses[] = {
    {"FolderItem", "GetFolderItem"},
    {"MemoryBlock", "NewMemoryBlock"},
    {"Picture", "NewPicture"},
    {"Graphics", nullptr},
    {"Window", nullptr},
    {"Application", nullptr},
    {"PopupMenu", nullptr},
    {"Object", nullptr},
    {"Dictionary", nullptr, &kNewDictionary},
    {"Date", nullptr, &kNewDate},
    {"TextEncoding", nullptr},
};

// The members of the classes the runner makes itself (ownclasses.h), beside those above.
const std::vector<HostMember> &OwnMembers() {
    static const std::vector<HostMember> rows = [] {
        std::vector<HostMember> all;
        for (auto part : {DictionaryMembers, DateMembers, EncodingMembers})
            for (const HostMember &m : part()) all.push_back(m);
        return all;
    }();
    return rows;
}

}  // namespace

const HostMember *FindHostMember(const std::string &cls, const std::string &name) {
    for (const HostMember &m : kMembers)
        if (SameWord(cls, m.cls) && SameWord(name, m.name)) return &m;
    for (const HostMember &m : OwnMembers())
        if (SameWord(cls, m.cls) && SameWord(name, m.name)) return &m;
    return nullptr;
}

std::vector<std::string> HostMemberNames(const std::string &cls) {
    std::vector<std::string> names;
    for (const HostMember &m : kMembers)
        if (SameWord(cls, m.cls)) names.push_back(m.name);
    for (const HostMember &m : OwnMembers())
        if (SameWord(cls, m.cls)) names.push_back(m.name);
    return names;
}

const HostClassRow *FindHostClass(const std::string &name) {
    for (const HostClassRow &c : kClasses)
        if (SameWord(name, c.name)) return &c;
    return nullptr;
}

std::vector<std::string> HostClassNames() {
    std::vector<std::string> names;
    for (const HostClassRow &c : kClasses) names.push_back(c.name);
    return names;
}

}  // namespace zrk::script
