// Mode records passed to and from the display driver through full-size DEVMODEA buffers.
#include "display.h"
#include "system.h"

#include <cstring>

namespace {

// The driver may write the whole DEVMODEA, and reads dmSize + dmDriverExtra bytes of a mode it
// is given: a 148-byte record goes through a full structure without private driver data.
struct DriverMode {
    DEVMODEA dm;
    explicit DriverMode(const ModeRecord &record) {
        std::memset(&dm, 0, sizeof(dm));
        std::memcpy(&dm, &record, kModeRecordSize);
        dm.dmDriverExtra = 0;
        if (dm.dmSize > sizeof(dm)) dm.dmSize = sizeof(dm);
    }
    void CopyTo(ModeRecord &record) const { std::memcpy(&record, &dm, kModeRecordSize); }
};

}  // namespace

ModeRecord EmptyModeRecord() {
    ModeRecord record;
    std::memset(&record, 0, sizeof(record));
    record.dmSize = kModeRecordSize;
    return record;
}

bool EnumerateMode(DWORD modeNumber, ModeRecord &record) {
    DriverMode mode(record);
    BOOL result = gSystem.enumDisplaySettingsA(nullptr, modeNumber, &mode.dm);
    mode.CopyTo(record);
    return result == 1;
}

LONG ChangeMode(const ModeRecord *record, DWORD flags) {
    if (!record) return gSystem.changeDisplaySettingsA(nullptr, flags);
    DriverMode mode(*record);
    return gSystem.changeDisplaySettingsA(&mode.dm, flags);
}
