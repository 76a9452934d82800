// Host entry stubs: each binds its entry by name at first use and, while the host has no such
// entry, does nothing and answers 0, nil or false (asking again at the next call).
#include "bind.h"

#define HOST_ENTRY(ret, name, params, args, fallback) \
    ret name params {                                 \
        typedef ret(*Fn) params;                      \
        static Fn fn = nullptr;                       \
        return Bind(fn, #name) ? fn args : fallback;  \
    }
#define HOST_ENTRY_VOID(name, params, args) \
    void name params {                      \
        typedef void(*Fn) params;           \
        static Fn fn = nullptr;             \
        if (Bind(fn, #name)) fn args;       \
    }

HOST_ENTRY_VOID(RegisterPluginVersion, (int version), (version))
HOST_ENTRY(double, REALGetRBVersion, (), (), 0.0)

HOST_ENTRY(REALstring, REALBuildString, (const void *bytes, int length), (bytes, length), nullptr)
HOST_ENTRY_VOID(REALSetStringEncoding, (REALstring s, uint32_t encoding), (s, encoding))
HOST_ENTRY(uint32_t, REALGetStringEncoding, (REALstring s), (s), 0)
HOST_ENTRY(REALstring, REALConvertString, (REALstring s, uint32_t encoding), (s, encoding), nullptr)
HOST_ENTRY(uint32_t, REALGetFontEncoding, (const char *fontName), (fontName), 0)
HOST_ENTRY_VOID(REALLockString, (REALstring s), (s))
HOST_ENTRY_VOID(REALUnlockString, (REALstring s), (s))

HOST_ENTRY(REALobject, PluginNewInstance, (const char *className), (className), nullptr)
HOST_ENTRY_VOID(REALLockObject, (REALobject o), (o))
HOST_ENTRY_VOID(REALUnlockObject, (REALobject o), (o))

HOST_ENTRY(REALmemoryBlock, newMemoryBlock, (int size), (size), nullptr)
HOST_ENTRY(void *, memoryBlockGetPtr, (REALmemoryBlock block), (block), nullptr)
HOST_ENTRY(int, memoryBlockGetSize, (REALmemoryBlock block), (block), 0)
HOST_ENTRY(REALmemoryBlock, PtrToMemoryBlock, (const void *data), (data), nullptr)

HOST_ENTRY(REALstring, REALpathFromFolderItem, (REALfolderItem item), (item), nullptr)
HOST_ENTRY(REALfolderItem, FolderItemFromPath, (const char *path), (path), nullptr)

HOST_ENTRY(HDC, REALGraphicsDC, (REALgraphics g), (g), nullptr)
HOST_ENTRY(REALpicture, newPicture, (int width, int height, int depth), (width, height, depth), nullptr)
HOST_ENTRY(REALgraphics, pluginPictureGraphicsGetter, (REALpicture picture), (picture), nullptr)

HOST_ENTRY_VOID(REALYieldToRB, (), ())
HOST_ENTRY_VOID(REALenterMovies, (), ())
