// Fixture of the library's tests: a fresh host and plug-in, and a temporary folder of their own.
#pragma once

#include "testing.h"

#include <memory>
#include <string>

using zrk::Held;

class LargeStreamTest : public zrk::PluginTest {
protected:
    LargeStreamTest() : PluginTest("ZRKLargeStreamPlugin") {}
    void SetUp() override;
    void TearDown() override;

    // Files of the test's own folder.
    std::string PathOf(const std::string &name) const { return folder_->path() + "\\" + name; }
    void PutFile(const std::string &name, const std::string &bytes);
    std::string FileBytes(const std::string &name);  // "<missing>" when it cannot be read
    bool FileExists(const std::string &name);
    // Whether the test itself may open the file for `access` with `share`.
    bool CanOpen(const std::string &name, DWORD access, DWORD share);
    // A sparse file of `size` bytes (sparse where the file system allows it).
    void PutSparseFile(const std::string &name, int64_t size);

    // Folder items and streams carry one reference each.
    REALfolderItem Item(const std::string &name) { return host().NewFolderItem(PathOf(name)); }
    REALobject Open(const std::string &name, bool write);
    REALobject Create(const std::string &name);
    // A writer over "data.bin", which holds `bytes`.
    REALobject Over(const std::string &bytes) {
        PutFile("data.bin", bytes);
        return Open("data.bin", true);
    }

    // Stream calls by declaration.
    template <class R, class... A> R Call(REALobject stream, const char *decl, A... args) {
        return host().CallMethod<R>(stream, decl, args...);
    }
    // A folderitem method on the named file.
    template <class R, class... A> R OnItem(const std::string &name, const char *decl, A... args) {
        Held item(host(), Item(name));
        return host().CallExtension<R>("folderitem", item.get(), decl, args...);
    }
    // What a method returning a string gave, as text, or "<nil>"; the result is released.
    std::string TextOf(REALstring s);

    static constexpr const char *kOpen =
        "OpenAsLargeBinaryStreamZRK(write as Boolean) as LargeBinaryStreamZRK";
    static constexpr const char *kCreate =
        "CreateLargeBinaryStreamZRK(MacType as string, MacCreator as string) as LargeBinaryStreamZRK";

private:
    std::unique_ptr<zrk::TempFolder> folder_;
};
