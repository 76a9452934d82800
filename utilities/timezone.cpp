// TimeZoneZRK: the offset of local time from GMT at the moment the object is made.
#include "system.h"
#include "utilities.h"

#include <cstddef>

namespace {

struct TimeZoneData {
    int32_t totalSeconds;
    int32_t seconds;
    int32_t minutes;
    int32_t hours;
    double latitude;
    double longitude;
};

TimeZoneData *Fields(REALobject instance) { return InstanceData<TimeZoneData>(gTimeZoneClass, instance); }

// When the system cannot say (TIME_ZONE_ID_INVALID) the offsets stay 0, as for GMT.
void TimeZoneConstructor(REALobject instance) {
    TimeZoneData *d = Fields(instance);
    d->latitude = 0.0;
    d->longitude = 0.0;
    TIME_ZONE_INFORMATION info = {};
    DWORD zone = gSystem.getTimeZoneInformation(&info);
    if (zone == TIME_ZONE_ID_INVALID) return;
    int64_t bias = info.Bias;  // minutes west of Greenwich
    if (zone == TIME_ZONE_ID_STANDARD)
        bias += info.StandardBias;
    else if (zone == TIME_ZONE_ID_DAYLIGHT)
        bias += info.DaylightBias;
    const int64_t east = -bias;
    const int64_t hours = east / 60;  // truncated toward zero, so minutes keep the offset's sign
    d->totalSeconds = int32_t(uint32_t(uint64_t(east * 60)));
    d->hours = int32_t(uint32_t(uint64_t(hours)));
    d->minutes = int32_t(uint32_t(uint64_t(east - 60 * hours)));
    d->seconds = 0;
}

double Latitude(REALobject instance) { return Fields(instance)->latitude; }
double Longitude(REALobject instance) { return Fields(instance)->longitude; }

const REALproperty kTimeZoneProperties[] = {
    ReadOnlyProperty("GmtDeltaTotalseconds", "Integer", offsetof(TimeZoneData, totalSeconds)),
    ReadOnlyProperty("GmtDeltaSeconds", "Integer", offsetof(TimeZoneData, seconds)),
    ReadOnlyProperty("GmtDeltaMinutes", "Integer", offsetof(TimeZoneData, minutes)),
    ReadOnlyProperty("GmtDeltaHours", "Integer", offsetof(TimeZoneData, hours)),
    ComputedProperty("Latitude", "Double", FN(Latitude)),
    ComputedProperty("Longitude", "Double", FN(Longitude)),
};

}  // namespace

REALclassDefinition gTimeZoneClass =
    ClassRecord("TimeZoneZRK", sizeof(TimeZoneData), kTimeZoneProperties, nullptr)
        .Constructor(FN(TimeZoneConstructor));
