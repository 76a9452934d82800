// Registration of the library: the stream classes first, then the folderitem methods.
#include "largestream.h"

void RegisterLibrary() {
    RegisterStreamClasses();
    RegisterFolderItemMethods();
}
