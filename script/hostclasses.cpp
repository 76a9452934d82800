// The host's own classes and functions as scripts use them: folder items, memory blocks,
// pictures and their graphics, the dialogs and the special folders. Each member is one short
// function, listed in one table per class.
#include "binding.h"

#include "convert.h"
#include "host.h"

#include <algorithm>
#include <cstring>

namespace zrk::script {

namespace {

// Gives scripts the members of the host's memory blocks, folder items, pictures and graphics, and
// answers a few global functions. A member access enters through HostMember or SetHostMember;
// FindMember picks a row of kMembers by the receiver's root class and the member name, and the
// row's function runs on a Call holding the receiver and arguments. CallBuiltin and SpecialFolder
// take names that have no receiver. Folder items made here all come from FolderItemAt, so their
// paths are normalized alike. Errors leave as a ScriptError at position 0:0, since no source
// position is known here.
[[noreturn]] void Fail(const std::string &what) { throw ScriptError{{0, 0}, what}; }

// One call of a host member: the receiver and the arguments, and what the member gives.
struct Call {
    Host &host;
    Binding &binding;
    // Each member function casts this to the host type it expects, so a table row's class and its
    // function must agree.
    void *self;
    const std::string &name;
    std::vector<Value> &a;
    // The index is not checked here: it must stay below the args count of the member's row, which
    // FindMember has compared with the call.
    int32_t Int(size_t i) const { return ToScalar(a[i], "integer").i; }
    std::string Text(size_t i) const { return ToScalar(a[i], "string").s; }
};

Value FolderItemAt(Host &host, const std::string &path) {
    char full[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // The result is 0 on failure and the needed size when the buffer is too small; in both cases
    // the path is used as given. Trailing separators are then cut down to three characters, so
    // "C:\tmp\" becomes "C:\tmp" while "C:\" keeps the slash that makes it a root.
    std::string p = n && n < sizeof full ? std::string(full, n) : path;
    while (p.size() > 3 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    return Value::Object(host.NewFolderItem(p));
}

// ---- MemoryBlock ----

// The block's bytes from offset to offset + length, checked against the size it records.
char *Span(Call &c, int32_t offset, int32_t length) {
    REALmemoryBlock b = static_cast<REALmemoryBlock>(c.self);
    int size = c.host.BlockSize(b);
    char *data = static_cast<char *>(c.host.BlockData(b));
    // Comparing length with size - offset avoids the overflow that offset + length could have.
    // With size 8, offset 6 and length 4, 4 > 2 fails. A negative size skips this upper bound and
    // leaves the sign and null tests.
    if (offset < 0 || length < 0 || !data || (size >= 0 && (offset > size || length > size - offset)))
        Fail("MemoryBlock." + c.name + ": bytes " + std::to_string(offset) + " to " +
             std::to_string(int64_t(offset) + length) + " are outside the block of " + std::to_string(size));
    // A zero length at offset == size passes, so the pointer may be one past the last byte; use no
    // more than length bytes from it.
    return data + offset;
}

int32_t ReadInt(Call &c, int bytes) {
    // Starts at zero because a 1 or 2 byte copy leaves the upper bytes as they were.
    int32_t v = 0;
    std::memcpy(&v, Span(c, c.Int(0), bytes), size_t(bytes));  // little-endian, as on Windows
    // A byte reads unsigned and a short signed: FF gives 255, FF FF gives -1.
    return bytes == 1 ? int32_t(uint8_t(v)) : bytes == 2 ? int32_t(int16_t(v)) : v;
}
void WriteInt(Call &c, int bytes, const Value &v) {
    int32_t n = ToScalar(v, "integer").i;
    // The low bytes are stored and the rest dropped: 300 is 12C in hex, so writing it as a Byte
    // stores 2C, which is 44.
    std::memcpy(Span(c, c.Int(0), bytes), &n, size_t(bytes));
}

Value BlockSize(Call &c) { return Value::Integer(c.host.BlockSize(static_cast<REALmemoryBlock>(c.self))); }
Value BlockByte(Call &c) { return Value::Integer(ReadInt(c, 1)); }
// The argument is a byte offset, not an element index: Short(2) reads bytes 2 and 3.
Value BlockShort(Call &c) { return Value::Integer(ReadInt(c, 2)); }
Value BlockLong(Call &c) { return Value::Integer(ReadInt(c, 4)); }
Value BlockString(Call &c) {
    int32_t length = c.Int(1);
    // Copies by length, so zero bytes stay in the string. A negative length throws in Span before
    // a string is built.
    return Value::String(std::string(Span(c, c.Int(0), length), size_t(std::max(length, 0))));
}
Value BlockLittleEndian(Call &) { return Value::Boolean(true); }
void SetByte(Call &c, const Value &v) { WriteInt(c, 1, v); }
void SetShort(Call &c, const Value &v) { WriteInt(c, 2, v); }
void SetLong(Call &c, const Value &v) { WriteInt(c, 4, v); }
void SetString(Call &c, const Value &v) {
    std::string s = ToScalar(v, "string").s;
    // Writes no more than the string holds and no more than was asked for; a negative length
    // counts as 0. Setting StringValue(4, 10) to "abc" writes bytes 4 to 6 and leaves the rest,
    // and only those three must fit the block.
    int32_t length = std::min<int32_t>(std::max(c.Int(1), 0), int32_t(s.size()));
    std::memcpy(Span(c, c.Int(0), length), s.data(), size_t(length));
}

// ---- FolderItem ----

std::string PathOf(Call &c) { return c.host.PathOf(static_cast<REALfolderItem>(c.self)); }
DWORD AttributesOf(Call &c) { return GetFileAttributesA(PathOf(c).c_str()); }

Value ItemPath(Call &c) { return Value::String(PathOf(c)); }
Value ItemName(Call &c) {
    std::string p = PathOf(c);
    // With no separator, npos + 1 wraps to 0 and the whole path is the name; a root such as "C:\"
    // gives an empty name.
    return Value::String(p.substr(p.find_last_of("\\/") + 1));
}
Value ItemExists(Call &c) { return Value::Boolean(AttributesOf(c) != INVALID_FILE_ATTRIBUTES); }
Value ItemDirectory(Call &c) {
    DWORD a = AttributesOf(c);
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would call a missing
    // path a folder.
    return Value::Boolean(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY));
}
// The child need not exist. The joined path is normalized again, so Child("..") gives the parent.
Value ItemChild(Call &c) { return FolderItemAt(c.host, PathOf(c) + "\\" + c.Text(0)); }
Value ItemParent(Call &c) {
    std::string p = PathOf(c);
    size_t slash = p.find_last_of("\\/");
    // A root has no parent and gives an empty Value. The slash is kept because "C:\tmp" must give
    // "C:\"; a bare "C:" would mean the current folder of that drive.
    return slash == std::string::npos || p.size() <= 3 ? Value()
                                                       : FolderItemAt(c.host, p.substr(0, slash + 1));
}
Value ItemDelete(Call &c) {
    // Windows removes folders and files by different calls, and RemoveDirectoryA takes only an
    // empty folder.
    if (ItemDirectory(c).i)
        RemoveDirectoryA(PathOf(c).c_str());
    else
        DeleteFileA(PathOf(c).c_str());
    return Value();
}
Value ItemCreateAsFolder(Call &c) {
    // Creates the last level only; the folders above it must exist.
    CreateDirectoryA(PathOf(c).c_str(), nullptr);
    return Value();
}

// ---- Picture and Graphics ----

int PictureSide(Host &host, void *picture, bool height) {
    int w = 0, h = 0;
    host.PixelBits(static_cast<REALpicture>(picture), &w, &h);
    return height ? h : w;
}
Value PictureGraphics(Call &c) { return Value::Object(c.host.GraphicsOf(static_cast<REALpicture>(c.self))); }
Value PictureWidth(Call &c) { return Value::Integer(PictureSide(c.host, c.self, false)); }
Value PictureHeight(Call &c) { return Value::Integer(PictureSide(c.host, c.self, true)); }

Value GraphicsPixel(Call &c) {
    COLORREF p = GetPixel(c.host.DCOf(static_cast<REALgraphics>(c.self)), c.Int(0), c.Int(1));
    // A COLORREF holds red in its low byte, while the script's color has it on top: 0000FF becomes
    // FF0000. A point outside the drawing area gives CLR_INVALID, read as black.
    return Value::Color(p == CLR_INVALID ? 0 : (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p));
}
Value GraphicsDrawPicture(Call &c) {
    if (c.a[0].kind == Kind::Nil) Fail("Graphics.DrawPicture: the picture is Nil");
    // Must come before the cast of the pointer to a picture below.
    if (!c.binding.IsA(c.a[0], "picture")) Fail("Graphics.DrawPicture: expected a Picture");
    void *picture = c.a[0].Ptr();
    int32_t x = c.Int(1), y = c.Int(2);  // read first: a bad one throws before the graphics is taken
    REALgraphics source = c.host.GraphicsOf(static_cast<REALpicture>(picture));
    BitBlt(c.host.DCOf(static_cast<REALgraphics>(c.self)), x, y, PictureSide(c.host, picture, false),
           PictureSide(c.host, picture, true), c.host.DCOf(source), 0, 0, SRCCOPY);
    // Released only after the copy, which reads from this graphics' device context.
    c.host.Release(source);
    return Value();
}

// One row of the member table: args is the exact argument count, a null set makes the member
// read-only, and result tells whether the call yields a value to the script.
struct Member {
    const char *cls, *name;
    size_t args;
    Value (*get)(Call &);
    void (*set)(Call &, const Value &);
    bool result;
};

// HostMember calls get without a test, so every row needs one, even a method that yields nothing.
const Member kMembers[] = {
    {"memoryblock", "Size", 0, BlockSize, nullptr, true},
    {"memoryblock", "Byte", 1, BlockByte, SetByte, true},
    {"memoryblock", "Short", 1, BlockShort, SetShort, true},
    {"memoryblock", "Long", 1, BlockLong, SetLong, true},
    {"memoryblock", "StringValue", 2, BlockString, SetString, true},
    {"memoryblock", "LittleEndian", 0, BlockLittleEndian, nullptr, true},
    {"folderitem", "AbsolutePath", 0, ItemPath, nullptr, true},
    {"folderitem", "ShellPath", 0, ItemPath, nullptr, true},
    {"folderitem", "NativePath", 0, ItemPath, nullptr, true},
    {"folderitem", "Name", 0, ItemName, nullptr, true},
    {"folderitem", "Exists", 0, ItemExists, nullptr, true},
    {"folderitem", "Directory", 0, ItemDirectory, nullptr, true},
    {"folderitem", "Child", 1, ItemChild, nullptr, true},
    {"folderitem", "Parent", 0, ItemParent, nullptr, true},
    {"folderitem", "Delete", 0, ItemDelete, nullptr, false},
    {"folderitem", "CreateAsFolder", 0, ItemCreateAsFolder, nullptr, false},
    {"picture", "Graphics", 0, PictureGraphics, nullptr, true},
    {"picture", "Width", 0, PictureWidth, nullptr, true},
    {"picture", "Height", 0, PictureHeight, nullptr, true},
    {"graphics", "Pixel", 2, GraphicsPixel, nullptr, true},
    {"graphics", "DrawPicture", 3, GraphicsDrawPicture, nullptr, false},
};

const Member *FindMember(const std::string &cls, const std::string &name, size_t args) {
    for (const Member &m : kMembers)
        if (SameWord(cls, m.cls) && SameWord(name, m.name)) {
            // The first row with the name decides, so a member cannot be overloaded by argument
            // count: a wrong count throws instead of searching on.
            if (args != m.args)
                Fail(std::string(m.name) + " takes " + std::to_string(m.args) + " argument(s), given " +
                     std::to_string(args));
            return &m;
        }
    return nullptr;
}

}  // namespace

std::vector<std::string> HostMemberNames(const std::string &cls) {
    std::vector<std::string> names;
    for (const Member &m : kMembers)
        if (SameWord(cls, m.cls)) names.push_back(m.name);
    return names;
}

bool Binding::HostMember(const Value &self, const std::string &name, Args &args, Result &out) {
    // HostRoot's result is used unchecked, so the receiver's class must derive from a host class.
    // A false return leaves out untouched.
    const Member *m = FindMember(HostRoot(self)->name, name, args.values.size());
    if (!m) return false;
    Call c{host_, *this, self.Ptr(), name, args.values};
    out.value = m->get(c);
    out.has = m->result;
    return true;
}

bool Binding::SetHostMember(const Value &self, const std::string &name, Args &args, const Value &v) {
    // The assigned value is not among the arguments: Byte(3) = 7 counts one argument, as reading
    // Byte(3) does.
    const Member *m = FindMember(HostRoot(self)->name, name, args.values.size());
    if (!m) return false;
    if (!m->set) Fail(ClassName(self) + "." + m->name + " is read-only");
    Call c{host_, *this, self.Ptr(), name, args.values};
    m->set(c, v);
    return true;
}

Value Binding::FolderItem(const std::string &path) { return FolderItemAt(host_, path); }

bool Binding::SpecialFolder(const std::string &name, Result &out) {
    if (!SameWord(name, "temporary")) return false;
    char temp[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof temp, temp);
    // Falls back to the current folder when Windows gives no path; FolderItemAt strips the
    // trailing backslash.
    out.value = FolderItem(n ? std::string(temp, n) : std::string("."));
    out.has = true;
    return true;
}

bool Binding::CallBuiltin(const std::string &name, Args &args, Result &out) {
    auto &a = args.values;
    // Both bounds are inclusive.
    auto need = [&](size_t lo, size_t hi) {
        if (a.size() < lo || a.size() > hi)
            Fail(name + " takes " + std::to_string(lo) + (hi > lo ? " to " + std::to_string(hi) : "") +
                 " argument(s), given " + std::to_string(a.size()));
    };
    auto integer = [&](size_t i) { return ToScalar(a[i], "integer").i; };
    // Set ahead for every known name and cleared again in the last branch, where false tells the
    // caller the name is not one of these.
    out.has = true;
    if (SameWord(name, "getfolderitem")) {
        need(1, 2);
        out.value = FolderItem(ToScalar(a[0], "string").s);
    } else if (SameWord(name, "selectfolder") || SameWord(name, "getopenfolderitem") ||
               SameWord(name, "getsavefolderitem")) {
        need(0, 2);
        // Dialogs never block here: they answer the folder the runner was given.
        out.value = FolderItem(selectPath.empty() ? std::string(".") : selectPath);
    } else if (SameWord(name, "newmemoryblock")) {
        need(1, 1);
        int n = integer(0);
        // A negative size gives an empty Value instead of an error; zero is passed on to the host.
        out.value = n < 0 ? Value() : Value::Object(host_.NewMemoryBlock(n));
    } else if (SameWord(name, "newpicture")) {
        need(3, 3);
        int w = integer(0), h = integer(1);
        // Checked before the host is asked for a picture; both limits are inclusive, so 16384 by
        // 16384 passes.
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
            Fail("NewPicture: a picture is 1 to 16384 pixels wide and high");
        out.value = Value::Object(host_.NewPicture(w, h));
    } else {
        out.has = false;
        return false;
    }
    return true;
}

}  // namespace zrk::script
