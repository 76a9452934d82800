// The library's registration: the standard alert first, then the menu classes and their
// extensions of PopupMenu and application.
#include "alert.h"

#include "hostinterface.h"

void RegisterLibrary() {
    RegisterStandardAlert();
    RegisterMenuClasses();
    RegisterMenuExtensions();
}
