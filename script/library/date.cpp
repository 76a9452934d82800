// Date: a moment as the host's Date holds it, the seconds since 1904-01-01 00:00 on the clock of
// its own time zone (TotalSeconds), and that zone's offset from GMT in hours (GMTOffset). Its
// fields are read from those seconds in the proleptic Gregorian calendar; setting one field
// works the seconds out again from all of them, so that a field beyond its range rolls over into
// the next (Month = 13 is January of the next year, Day = 0 the last day of the month before).
// A new Date is the moment it is made, in the time zone the process has.
#include "library/ownclasses.h"

#include "encoding.h"
#include "host.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

namespace zrk::script {

namespace {

struct DateState : OwnState {
    double total = 0;   // seconds since 1904-01-01 00:00, on the zone's clock
    double offset = 0;  // hours east of GMT
};

constexpr int64_t kEpochDays = -24107;  // 1904-01-01, counted in days from 1970-01-01
constexpr double kLimit = 1e14;         // about three million years either way

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 to a civil date, and back (the month 1 to 12).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    int64_t era = FloorDiv(y, 400), yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
void CivilFromDays(int64_t z, int64_t &y, int64_t &m, int64_t &d) {
    z += 719468;
    int64_t era = FloorDiv(z, 146097), doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

struct Fields {
    int64_t year, month, day, hour, minute, second;
    double fraction;  // of the second
};

Fields Read(double total) {
    Fields f;
    double whole = std::floor(total);
    f.fraction = total - whole;
    int64_t s = int64_t(whole), days = FloorDiv(s, 86400), rest = s - days * 86400;
    CivilFromDays(days + kEpochDays, f.year, f.month, f.day);
    f.hour = rest / 3600;
    f.minute = rest / 60 % 60;
    f.second = rest % 60;
    return f;
}

// The seconds of the fields, each of them allowed beyond its range.
double Composed(const Fields &f) {
    int64_t year = f.year + FloorDiv(f.month - 1, 12),
            month = f.month - 1 - FloorDiv(f.month - 1, 12) * 12 + 1;
    int64_t days = DaysFromCivil(year, month, 1) + f.day - 1 - kEpochDays;
    return double(days) * 86400 + double(f.hour * 3600 + f.minute * 60 + f.second) + f.fraction;
}

DateState &D(HostCall &c) { return State<DateState>(c); }

void SetTotal(HostCall &c, double total) {
    if (!(std::fabs(total) <= kLimit))
        c.Fail(std::string("Date.") + c.name + ": the date would be " + FormatNumber(total) +
               " seconds from 1904, beyond the dates a Date holds");
    D(c).total = total;
}

// The moment now: UTC from the system clock, the offset of the zone the process has now.
void Now(DateState &d) {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    double utc = (double(ft.dwHighDateTime) * 4294967296.0 + double(ft.dwLowDateTime)) / 1e7 -
                 double(kEpochDays - DaysFromCivil(1601, 1, 1)) * 86400;
    TIME_ZONE_INFORMATION tz;
    DWORD which = GetTimeZoneInformation(&tz);
    LONG bias = tz.Bias + (which == TIME_ZONE_ID_DAYLIGHT   ? tz.DaylightBias
                           : which == TIME_ZONE_ID_STANDARD ? tz.StandardBias
                                                            : 0);
    d.offset = which == TIME_ZONE_ID_INVALID ? 0 : double(-bias) / 60;
    d.total = utc + d.offset * 3600;
}

template <int64_t Fields::*F> Value GetField(HostCall &c) {
    return Value::Integer(int32_t(Read(D(c).total).*F));
}
template <int64_t Fields::*F> void SetField(HostCall &c, const Value &v) {
    Fields f = Read(D(c).total);
    f.*F = ToScalar(v, Base::Integer, c.at).i;
    SetTotal(c, Composed(f));
}

int64_t DaysOf(const Fields &f) { return DaysFromCivil(f.year, f.month, f.day); }
// 1 for Sunday to 7 for Saturday.
int64_t WeekDay(int64_t days) { return (days % 7 + 7 + 4) % 7 + 1; }
Value DayOfWeek(HostCall &c) { return Value::Integer(int32_t(WeekDay(DaysOf(Read(D(c).total))))); }
int64_t YearDay(const Fields &f) { return DaysOf(f) - DaysFromCivil(f.year, 1, 1) + 1; }
Value DayOfYear(HostCall &c) { return Value::Integer(int32_t(YearDay(Read(D(c).total)))); }
// Weeks start on Sunday; the first week of the year is the one that holds January 1.
Value WeekOfYear(HostCall &c) {
    Fields f = Read(D(c).total);
    int64_t first = WeekDay(DaysFromCivil(f.year, 1, 1)) - 1;
    return Value::Integer(int32_t((YearDay(f) - 1 + first) / 7 + 1));
}

Value TotalSeconds(HostCall &c) { return Value::Double(D(c).total); }
void SetTotalSeconds(HostCall &c, const Value &v) { SetTotal(c, ToScalar(v, Base::Double, c.at).d); }
Value GMTOffset(HostCall &c) { return Value::Double(D(c).offset); }
// The same moment on the clock of the new zone.
void SetGMTOffset(HostCall &c, const Value &v) {
    double hours = ToScalar(v, Base::Double, c.at).d;
    if (!(std::fabs(hours) <= 24))
        c.Fail("Date.GMTOffset: an offset is -24 to 24 hours, given " + FormatNumber(hours));
    SetTotal(c, D(c).total + (hours - D(c).offset) * 3600);
    D(c).offset = hours;
}

Value Text(HostCall &c, const char *format, bool time) {
    Fields f = Read(D(c).total);
    char text[64];
    int n = time
                ? std::snprintf(text, sizeof text, format, (long long)f.year, (long long)f.month,
                                (long long)f.day, (long long)f.hour, (long long)f.minute, (long long)f.second)
                : std::snprintf(text, sizeof text, format, (long long)f.year, (long long)f.month,
                                (long long)f.day);
    return c.NewString(text, size_t(n), kEncodingUTF8);
}
Value SQLDate(HostCall &c) { return Text(c, "%04lld-%02lld-%02lld", false); }
Value SQLDateTime(HostCall &c) { return Text(c, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", true); }

// "YYYY-MM-DD", then, where `time` is asked, " HH:MM:SS"; the fields it names set, the others kept.
void SetSQL(HostCall &c, const Value &v, bool time) {
    std::string s = ToScalar(v, Base::String, c.at).Text();
    Fields f = Read(D(c).total);
    long long y, mo, d, h = 0, mi = 0, sec = 0;
    char end = 0;
    int n = time ? std::sscanf(s.c_str(), "%lld-%lld-%lld %lld:%lld:%lld%c", &y, &mo, &d, &h, &mi, &sec, &end)
                 : std::sscanf(s.c_str(), "%lld-%lld-%lld%c", &y, &mo, &d, &end);
    if (n != (time ? 6 : 3))
        c.Fail(std::string("Date.") + c.name + ": expected " + (time ? "YYYY-MM-DD HH:MM:SS" : "YYYY-MM-DD") +
               ", given \"" + s + "\"");
    for (long long part : {y, mo, d, h, mi, sec})
        if (part > 1000000000 || part < -1000000000)
            c.Fail(std::string("Date.") + c.name + ": \"" + s + "\" is beyond the dates a Date holds");
    f.year = y, f.month = mo, f.day = d;
    if (time) f.hour = h, f.minute = mi, f.second = sec, f.fraction = 0;
    SetTotal(c, Composed(f));
}
void SetSQLDate(HostCall &c, const Value &v) { SetSQL(c, v, false); }
void SetSQLDateTime(HostCall &c, const Value &v) { SetSQL(c, v, true); }

// The date or time as the system's settings write it, as the host's own are; outside the dates
// the system writes, the SQL form.
Value Local(HostCall &c, DWORD flags, bool time) {
    Fields f = Read(D(c).total);
    SYSTEMTIME st = {};
    st.wYear = WORD(f.year), st.wMonth = WORD(f.month), st.wDay = WORD(f.day);
    st.wDayOfWeek = WORD(WeekDay(DaysOf(f)) - 1);
    st.wHour = WORD(f.hour), st.wMinute = WORD(f.minute), st.wSecond = WORD(f.second);
    wchar_t text[128];
    int n = f.year < 1601 || f.year > 30827 ? 0
            : time ? GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &st, nullptr, text, 128)
                   : GetDateFormatW(LOCALE_USER_DEFAULT, flags, &st, nullptr, text, 128);
    std::string utf8;
    // The system writes UTF-16; the String is UTF-8, whatever the code page.
    if (n <= 0 || !ConvertText(std::string(reinterpret_cast<const char *>(text), size_t(n - 1) * 2),
                               kEncodingUTF16, kEncodingUTF8, utf8))
        return time ? Text(c, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", true) : SQLDate(c);
    return c.NewString(utf8.data(), utf8.size(), kEncodingUTF8);
}
Value ShortDate(HostCall &c) { return Local(c, DATE_SHORTDATE, false); }
Value LongDate(HostCall &c) { return Local(c, DATE_LONGDATE, false); }
Value ShortTime(HostCall &c) { return Local(c, TIME_NOSECONDS, true); }
Value LongTime(HostCall &c) { return Local(c, 0, true); }

// New Date: now; New Date(other): the same moment; New Date(year [, month, day, hour, minute,
// second]): that time on the clock of the zone the process has now.
Value NewDate(HostCall &c) {
    auto d = std::make_unique<DateState>();
    Now(*d);
    if (c.args.n == 1 && c.Arg(0).kind == Kind::Object && c.Arg(0).cls == OwnClass("Date")) {
        *d = *static_cast<DateState *>(StateOf(c.Arg(0).ref));
    } else if (c.args.n > 0) {
        Fields f{1, 1, 1, 0, 0, 0, 0};
        int64_t *parts[] = {&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second};
        for (size_t i = 0; i < c.args.n; i++) *parts[i] = c.Int(i);
        d->total = Composed(f);
        if (!(std::fabs(d->total) <= kLimit)) c.Fail("New Date: the date is beyond the dates a Date holds");
    }
    return NewOwn(c, OwnClass("Date"), std::move(d));
}

}  // namespace

const Builtin kNewDate = {"New Date", 0, 6, NewDate, Base::Object};

std::vector<HostMember> DateMembers() {
    return {
        {"Date", "Year", 0, GetField<&Fields::year>, SetField<&Fields::year>, true},
        {"Date", "Month", 0, GetField<&Fields::month>, SetField<&Fields::month>, true},
        {"Date", "Day", 0, GetField<&Fields::day>, SetField<&Fields::day>, true},
        {"Date", "Hour", 0, GetField<&Fields::hour>, SetField<&Fields::hour>, true},
        {"Date", "Minute", 0, GetField<&Fields::minute>, SetField<&Fields::minute>, true},
        {"Date", "Second", 0, GetField<&Fields::second>, SetField<&Fields::second>, true},
        {"Date", "DayOfWeek", 0, DayOfWeek, nullptr, true},
        {"Date", "DayOfYear", 0, DayOfYear, nullptr, true},
        {"Date", "WeekOfYear", 0, WeekOfYear, nullptr, true},
        {"Date", "TotalSeconds", 0, TotalSeconds, SetTotalSeconds, true},
        {"Date", "GMTOffset", 0, GMTOffset, SetGMTOffset, true},
        {"Date", "SQLDate", 0, SQLDate, SetSQLDate, true},
        {"Date", "SQLDateTime", 0, SQLDateTime, SetSQLDateTime, true},
        {"Date", "ShortDate", 0, ShortDate, nullptr, true},
        {"Date", "LongDate", 0, LongDate, nullptr, true},
        {"Date", "ShortTime", 0, ShortTime, nullptr, true},
        {"Date", "LongTime", 0, LongTime, nullptr, true},
    };
}

}  // namespace zrk::script
