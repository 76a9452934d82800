// The library's registration: DirectorySizeZRK, then the folderitem method that makes one.
#include "directorysize.h"

void RegisterLibrary() {
    RegisterDirectorySizeClass();
    RegisterFolderItemMethods();
}
