// The host entries the resolver hands out, and the checks of what plug-ins pass to them.
#include "host.h"

#include "encoding.h"
#include "entries.h"
#include "fault.h"
#include "recordstore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zrk {

namespace {

// Whether every page of the n bytes at p is committed, not a guard page, and passes `allows`.
template <class Allows> bool PagesAllow(const void *p, size_t n, Allows allows) {
    if (!p) return false;
    const char *c = static_cast<const char *>(p);
    while (n > 0) {
        MEMORY_BASIC_INFORMATION mbi;
        if (!VirtualQuery(c, &mbi, sizeof(mbi)) || mbi.State != MEM_COMMIT) return false;
        if ((mbi.Protect & PAGE_GUARD) || !allows(mbi)) return false;
        size_t left = size_t(static_cast<const char *>(mbi.BaseAddress) + mbi.RegionSize - c);
        if (left >= n) return true;
        n -= left;
        c += left;
    }
    return true;
}

// Inside the image of a loaded plug-in, as the system mapped it: where the names of its records
// live, and the class names it makes every instance by.
bool InPluginImage(const void *p, size_t n) {
    for (const auto &plugin : Host::Current().Plugins()) {
        const char *base = reinterpret_cast<const char *>(plugin->module), *c = static_cast<const char *>(p);
        if (base && c >= base && size_t(c - base) <= plugin->imageSize &&
            plugin->imageSize - size_t(c - base) >= n)
            return true;
    }
    return false;
}

const DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

}  // namespace

size_t MappedSize(HMODULE module) {
    const char *base = reinterpret_cast<const char *>(module), *c = base;
    MEMORY_BASIC_INFORMATION mbi;
    while (c && VirtualQuery(c, &mbi, sizeof(mbi)) && mbi.AllocationBase == base && mbi.State != MEM_FREE)
        c = static_cast<const char *>(mbi.BaseAddress) + mbi.RegionSize;
    return size_t(c - base);
}

// A plug-in may protect pages of its own image, so those are probed too: by reading each page
// under the system's fault guard, a hundred times faster under Wine than asking for the page's
// protection, which counts where every instance a plug-in makes names its class. Elsewhere the
// protection is asked: a probe would spend a guard page, through which a thread's stack grows.
bool Readable(const void *p, size_t n) {
    if (p && InPluginImage(p, n)) return !IsBadReadPtr(p, n);
    return PagesAllow(p, n, [](const MEMORY_BASIC_INFORMATION &m) { return !(m.Protect & PAGE_NOACCESS); });
}

bool Writable(const void *p, size_t n) {
    return PagesAllow(p, n, [](const MEMORY_BASIC_INFORMATION &m) { return (m.Protect & kWritable) != 0; });
}

bool WritableImage(const void *p, size_t n) {
    return PagesAllow(p, n, [](const MEMORY_BASIC_INFORMATION &m) {
        return m.Type == MEM_IMAGE && (m.Protect & kWritable) != 0;
    });
}

// A NUL-terminated string inside readable memory, at most 64 KiB. Readability is asked once per
// page: the query is a slow call under Wine.
bool ReadText(const char *p, std::string &out) {
    out.clear();
    uintptr_t checkedTo = 0;
    for (size_t i = 0; i < 65536; i++) {
        uintptr_t at = uintptr_t(p + i);
        if (at >= checkedTo) {
            if (!Readable(p + i, 1)) return false;
            checkedTo = (at | 4095) + 1;
        }
        if (!p[i]) return true;
        out += p[i];
    }
    return false;
}

// The entries as the host's friend: they reach the registry and the records directly.
struct Entries {
    static Host &H() { return Host::Current(); }

    // ---- Registration ----
    static void E_RegisterPluginVersion(int version) { H().registeredVersion = version; }
    // A fault while the host reads a record names the registration call and what made it.
    static std::string InCall(const char *call) {
        const std::string &outer = CurrentlyRunning();
        return outer.empty() ? std::string(call) : std::string(call) + ", within " + outer;
    }
    static void E_PluginRegisterClass(REALclassDefinition *def) {
        NowRunning running(InCall("PluginRegisterClass"));
        H().Register(def, false);
    }
    static void E_PluginRegisterClassExtension(REALclassDefinition *def) {
        NowRunning running(InCall("PluginRegisterClassExtension"));
        H().Register(def, true);
    }
    static void E_PluginRegisterMethod(const REALmethodDefinition *def) {
        NowRunning running(InCall("PluginRegisterMethod"));
        H().RegisterGlobal(def);
    }
    static double E_REALGetRBVersion() { return H().Version(); }

    // A host rule a plug-in broke in an entry, with what was running: a script's call names the
    // member that made it.
    static void Broken(const std::string &what) {
        const std::string &running = CurrentlyRunning();
        H().Violation(running.empty() ? what : what + ", during " + running);
    }

    // ---- Strings ----
    // A string whose record the calling plug-in overwrote is put back before the host reads its
    // text: the host never follows a buffer address a plug-in wrote.
    static Record *NeedString(REALstring s, const char *entry) {
        Record *r = H().FindKind(s, RefKind::String);
        if (!r && s) Broken(std::string(entry) + " with something that is not a live string");
        if (r && Overwritten(*r)) H().NoteBroken(*r, nullptr);
        if (r) H().records_->Watch(r);  // the plug-in knows it
        return r;
    }

    static REALstring E_REALBuildString(const void *bytes, int length) {
        if (H().ShouldFail("REALBuildString")) return nullptr;
        // The bytes are copied from the plug-in's memory: all of them must be there to read.
        if (length < 0 || (length > 0 && !Readable(bytes, size_t(length)))) {
            Broken("REALBuildString with a bad length or bytes that cannot be read");
            return nullptr;
        }
        return H().MakeString(bytes, length, kEncodingRaw);
    }

    static void E_REALSetStringEncoding(REALstring s, uint32_t encoding) {
        if (Record *r = NeedString(s, "REALSetStringEncoding"))
            KeepWord(*r, offsetof(REALstringRecord, encoding), encoding);
    }

    static uint32_t E_REALGetStringEncoding(REALstring s) {
        return NeedString(s, "REALGetStringEncoding") ? reinterpret_cast<REALstringRecord *>(s)->encoding : 0;
    }

    static REALstring E_REALConvertString(REALstring s, uint32_t encoding) {
        if (H().ShouldFail("REALConvertString")) return nullptr;
        if (!NeedString(s, "REALConvertString")) return nullptr;
        std::string out;
        if (!ConvertText(Host::Text(s), Host::Encoding(s), encoding, out)) return nullptr;
        return H().MakeString(out.data(), int(out.size()), encoding);
    }

    static uint32_t E_REALGetFontEncoding(const char *) { return kEncodingWindowsLatin1; }

    static void E_REALLockString(REALstring s) {
        if (NeedString(s, "REALLockString")) H().Lock(s);
    }

    static void E_REALUnlockString(REALstring s) {
        if (NeedString(s, "REALUnlockString")) H().Release(s);
    }

    // ---- Objects ----
    static Record *NeedObject(const void *o, const char *entry) {
        Record *r = H().Find(o);
        if ((!r || r->kind == RefKind::String) && o) {
            Broken(std::string(entry) + " with something that is not a live object");
            return nullptr;
        }
        return r;
    }

    static Record *NeedKind(const void *o, RefKind kind, const char *entry) {
        Record *r = H().Find(o);
        if (r && r->kind == kind) return r;
        Broken(std::string(entry) + (o ? " with an object of another kind" : " with nil"));
        return nullptr;
    }

    static REALobject E_PluginNewInstance(const char *className) {
        if (H().ShouldFail("PluginNewInstance")) return nullptr;
        std::string name;
        if (!className || !ReadText(className, name)) return nullptr;
        return H().NewInstance(name);
    }

    static void E_REALLockObject(REALobject o) {
        if (NeedObject(o, "REALLockObject")) H().Lock(o);
    }

    static void E_REALUnlockObject(REALobject o) {
        if (NeedObject(o, "REALUnlockObject")) H().Release(o);
    }

    // ---- Memory blocks ----
    static REALmemoryBlock E_newMemoryBlock(int size) {
        if (H().ShouldFail("newMemoryBlock") || size < 0) return nullptr;
        return H().MakeBlock(size, nullptr);
    }

    static void *E_memoryBlockGetPtr(REALmemoryBlock b) {
        return NeedKind(b, RefKind::MemoryBlock, "memoryBlockGetPtr") ? H().BlockData(b) : nullptr;
    }

    static int E_memoryBlockGetSize(REALmemoryBlock b) {
        return NeedKind(b, RefKind::MemoryBlock, "memoryBlockGetSize") ? H().BlockSize(b) : 0;
    }

    static REALmemoryBlock E_PtrToMemoryBlock(const void *data) {
        if (H().ShouldFail("PtrToMemoryBlock") || !data) return nullptr;
        return H().MakeBlock(-1, data);
    }

    // ---- Folder items ----
    static REALstring E_REALpathFromFolderItem(REALfolderItem item) {
        if (H().ShouldFail("REALpathFromFolderItem")) return nullptr;
        Record *r = NeedKind(item, RefKind::FolderItem, "REALpathFromFolderItem");
        if (!r || !r->hasPath) return nullptr;
        return H().MakeString(r->path.data(), int(r->path.size()), H().pathEncoding);
    }

    static REALfolderItem E_FolderItemFromPath(const char *path) {
        std::string text;
        if (!path || !ReadText(path, text)) return nullptr;
        return H().MakeFolderItem(text.c_str());
    }

    // ---- Pictures and graphics ----
    static HDC E_REALGraphicsDC(REALgraphics g) {
        return NeedKind(g, RefKind::Graphics, "REALGraphicsDC") ? H().DCOf(g) : nullptr;
    }

    static REALpicture E_newPicture(int width, int height, int depth) {
        if (H().ShouldFail("newPicture")) return nullptr;
        if (width <= 0 || height <= 0 || depth <= 0) {
            Broken("newPicture with a size or depth of 0 or less");
            return nullptr;
        }
        return H().MakePicture(width, height);
    }

    static REALgraphics E_pluginPictureGraphicsGetter(REALpicture picture) {
        if (H().ShouldFail("pluginPictureGraphicsGetter")) return nullptr;
        return NeedKind(picture, RefKind::Picture, "pluginPictureGraphicsGetter") ? H().MakeGraphics(picture)
                                                                                  : nullptr;
    }

    // ---- Yields ----
    static void E_REALYieldToRB() {
        Host &h = H();
        h.yieldCount++;
        if (h.onYield) h.onYield();
    }

    static void E_REALenterMovies() { H().enterMoviesCount++; }
};

namespace {

struct Entry {
    const char *name;
    const void *address;
};

const Entry kEntries[] = {
    {"RegisterPluginVersion", FN(Entries::E_RegisterPluginVersion)},
    {"PluginRegisterClass", FN(Entries::E_PluginRegisterClass)},
    {"PluginRegisterClassExtension", FN(Entries::E_PluginRegisterClassExtension)},
    {"PluginRegisterMethod", FN(Entries::E_PluginRegisterMethod)},
    {"REALGetRBVersion", FN(Entries::E_REALGetRBVersion)},
    {"REALBuildString", FN(Entries::E_REALBuildString)},
    {"REALSetStringEncoding", FN(Entries::E_REALSetStringEncoding)},
    {"REALGetStringEncoding", FN(Entries::E_REALGetStringEncoding)},
    {"REALConvertString", FN(Entries::E_REALConvertString)},
    {"REALGetFontEncoding", FN(Entries::E_REALGetFontEncoding)},
    {"REALLockString", FN(Entries::E_REALLockString)},
    {"REALUnlockString", FN(Entries::E_REALUnlockString)},
    {"PluginNewInstance", FN(Entries::E_PluginNewInstance)},
    {"REALLockObject", FN(Entries::E_REALLockObject)},
    {"REALUnlockObject", FN(Entries::E_REALUnlockObject)},
    {"newMemoryBlock", FN(Entries::E_newMemoryBlock)},
    {"memoryBlockGetPtr", FN(Entries::E_memoryBlockGetPtr)},
    {"memoryBlockGetSize", FN(Entries::E_memoryBlockGetSize)},
    {"PtrToMemoryBlock", FN(Entries::E_PtrToMemoryBlock)},
    {"REALpathFromFolderItem", FN(Entries::E_REALpathFromFolderItem)},
    {"FolderItemFromPath", FN(Entries::E_FolderItemFromPath)},
    {"REALGraphicsDC", FN(Entries::E_REALGraphicsDC)},
    {"newPicture", FN(Entries::E_newPicture)},
    {"pluginPictureGraphicsGetter", FN(Entries::E_pluginPictureGraphicsGetter)},
    {"REALYieldToRB", FN(Entries::E_REALYieldToRB)},
    {"REALenterMovies", FN(Entries::E_REALenterMovies)},
};

}  // namespace

// `name` added to `names` unless it is there already.
static void NoteUnoffered(std::vector<std::string> &names, const char *name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void *ResolverEntry(const char *name) {
    std::string text;
    if (!name || !ReadText(name, text)) return nullptr;
    return Host::Current().Resolve(text.c_str());
}

void *Host::Resolve(const char *name) {
    asked_.push_back(name);
    if (!std::strcmp(name, "PluginRegisterModule") || !std::strcmp(name, "PluginRegisterControl"))
        Violation(std::string("a plug-in asked for ") + name);
    if (removed_.count(name)) return nullptr;
    for (const Entry &e : kEntries)
        if (!std::strcmp(e.name, name)) return const_cast<void *>(e.address);
    NoteUnoffered(unoffered_, name);
    if (loading_) NoteUnoffered(loading_->unofferedEntries, name);
    return nullptr;
}

}  // namespace zrk
