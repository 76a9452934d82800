// The library's registration with the host: its classes and class extensions, then the global
// methods of every area, run by run in the order the library has always registered them.
#include "utilities.h"

void RegisterLibrary() {
    REALenterMovies();
    PluginRegisterClass(&gStdoutClass);
    PluginRegisterClass(&gStdinClass);
    PluginRegisterClass(&gStyleDataClass);
    PluginRegisterClass(&gStyleDataListClass);
    PluginRegisterClass(&gTimeZoneClass);
    PluginRegisterClass(&gKeyCodesClass);
    PluginRegisterClassExtension(&gFolderItemExtension);
    PluginRegisterClassExtension(&gObjectExtension);
    PluginRegisterClass(&gStringMemoryBlockClass);
    RegisterStyleDecodeGlobals();
    RegisterHashGlobals();
    RegisterNewInstanceGlobals();
    RegisterEncodingGlobals();
    RegisterConversionGlobals();
    RegisterCloneStringGlobals();
    RegisterCloneBlockGlobals();
    RegisterRoutineGlobals();
    RegisterXorGlobals();
    RegisterDelayGlobals();
    RegisterSoundGlobals();
    RegisterCursorAndLookGlobals();
    RegisterFileSpecGlobals();
    RegisterAddressGlobals();
    RegisterStringMemoryBlockGlobals();
}
