// TimeZoneZRK: the offset of local time from GMT at the moment the object is made.
#include "system.h"
#include "utilities.h"

#include <cstddef>

namespace zrkmain {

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
    DWORD zone = System().getTimeZoneInformation(&info);
    if (zone == TIME_ZONE_ID_INVALID) return;
    int64_t bias = info.Bias;  // minutes west of Greenwich
    if (zone == TIME_ZONE_ID_STANDARD) bias += info.StandardBias;
    else if (zone == TIME_ZONE_ID_DAYLIGHT) bias += info.DaylightBias;
    const int64_t east = -bias;
    const int64_t hours = east / 60;  // truncated toward zero, so minutes keep the offset's sign
    d->totalSeconds = int32_t(uint32_t(uint64_t(east * 60)));
    d->hours = int32_t(uint32_t(uint64_t(hours)));
    d->minutes = int32_t(uint32_t(uint64_t(east - 60 * hours)));
    d->seconds = 0;
}

double Latitude(REALobject instance) { return Fields(instance)->latitude; }
double Longitude(REALobject instance) { return Fields(instance)->longitude; }

#define ZONE_FIELD(name, field) \
    {nullptr, name, "Integer", 0, kStandardAccessor, nullptr, uint32_t(offsetof(TimeZoneData, field)), {}}

REALproperty gTimeZoneProperties[] = {
    ZONE_FIELD("GmtDeltaTotalseconds", totalSeconds),
    ZONE_FIELD("GmtDeltaSeconds", seconds),
    ZONE_FIELD("GmtDeltaMinutes", minutes),
    ZONE_FIELD("GmtDeltaHours", hours),
    {nullptr, "Latitude", "Double", 0, FN(Latitude), nullptr, 0, {}},
    {nullptr, "Longitude", "Double", 0, FN(Longitude), nullptr, 0, {}},
};

}  // namespace

REALclassDefinition gTimeZoneClass = {
    kInterfaceVersion, "TimeZoneZRK", nullptr, sizeof(TimeZoneData), 0, FN(TimeZoneConstructor), nullptr,
    gTimeZoneProperties, 6, nullptr, 0, {}, 0, {},
};

}  // namespace zrkmain
