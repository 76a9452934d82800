// The host's number functions: the Double functions of the C library under the host's names,
// Max and Min, Sign, Rnd, the colours made of their parts, and the Bitwise module's functions.
// They take the runner's numbers (Integer and Double); an Int64 form of the Bitwise functions
// would be another row beside each, taking and giving 64 bits.
#include "library/functions.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace zrk::script {

namespace {

template <double (*F)(double)> Value Of1(HostCall &c) { return Value::Double(F(c.Num(0))); }
template <double (*F)(double, double)> Value Of2(HostCall &c) { return Value::Double(F(c.Num(0), c.Num(1))); }

// The larger (`larger`) or smaller of all the arguments; NaN when any of them is.
Value Extreme(HostCall &c, bool larger) {
    double best = c.Num(0);
    for (size_t i = 1; i < c.args.n; i++) {
        double v = c.Num(i);
        if (std::isnan(v) || std::isnan(best))
            best = std::nan("");
        else if (larger ? v > best : v < best)
            best = v;
    }
    return Value::Double(best);
}

// A part of a colour from 0 to 1 as a byte, cut to fit.
uint32_t Level(double part) {
    if (!(part > 0)) return 0;  // NaN too
    return part >= 1 ? 255u : uint32_t(std::lround(part * 255));
}
uint32_t Byte(int32_t v) { return uint32_t(std::clamp(v, 0, 255)); }

// ShiftLeft and ShiftRight over the low `total` bits (8, 16 or 32) of the value; bits shifted
// past them are lost, a shift by `total` or more leaves 0.
Value Shifted(HostCall &c, bool left) {
    uint32_t v = uint32_t(c.Int(0));
    int32_t by = c.Int(1), total = c.args.n > 2 ? c.Int(2) : 32;
    if (total != 8 && total != 16 && total != 32)
        c.Fail(std::string(c.name) + " works on 8, 16 or 32 bits, given " + std::to_string(total));
    if (by < 0) c.Fail(std::string(c.name) + " shifts by 0 bits or more, given " + std::to_string(by));
    uint32_t mask = total == 32 ? 0xFFFFFFFFu : (1u << total) - 1;
    v &= mask;
    if (by >= total) return Value::Integer(0);
    return Value::Integer(int32_t((left ? v << by : v >> by) & mask));
}

}  // namespace

// Square roots, powers and logarithms of numbers outside their domain are NaN, as in the host:
// Sqrt(-1) and Log(-1) are NaN, Log(0) is -INF.
Value Sqrt(HostCall &c) { return Of1<std::sqrt>(c); }
Value Ceil(HostCall &c) { return Of1<std::ceil>(c); }
Value Floor(HostCall &c) { return Of1<std::floor>(c); }
Value Sin(HostCall &c) { return Of1<std::sin>(c); }
Value Cos(HostCall &c) { return Of1<std::cos>(c); }
Value Tan(HostCall &c) { return Of1<std::tan>(c); }
Value ASin(HostCall &c) { return Of1<std::asin>(c); }
Value ACos(HostCall &c) { return Of1<std::acos>(c); }
Value ATan(HostCall &c) { return Of1<std::atan>(c); }
Value Exp(HostCall &c) { return Of1<std::exp>(c); }
Value Log(HostCall &c) { return Of1<std::log>(c); }
Value Pow(HostCall &c) { return Of2<std::pow>(c); }
Value ATan2(HostCall &c) { return Of2<std::atan2>(c); }  // ATan2(y, x)

// Max and Min take two numbers or more and give a Double.
Value Max(HostCall &c) { return Extreme(c, true); }
Value Min(HostCall &c) { return Extreme(c, false); }

// -1, 0 or 1 as the number is below, at or above 0; 0 for NaN.
Value Sign(HostCall &c) {
    double v = c.Num(0);
    return Value::Integer(v > 0 ? 1 : v < 0 ? -1 : 0);
}

// A Double from 0 up to (not including) 1: 53 random bits, from a generator seeded once per run
// of the process from the performance counter.
Value Rnd(HostCall &) {
    static std::mt19937_64 generator = [] {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return std::mt19937_64(uint64_t(now.QuadPart) ^ (uint64_t(GetCurrentProcessId()) << 32));
    }();
    return Value::Double(double(generator() >> 11) * (1.0 / 9007199254740992.0));
}

// RGB(red, green, blue): each part 0 to 255, cut to fit.
Value ColorRGB(HostCall &c) {
    return Value::Color(Byte(c.Int(0)) << 16 | Byte(c.Int(1)) << 8 | Byte(c.Int(2)));
}

// HSV(hue, saturation, value), each from 0 to 1 (a hue of 1 is red again).
Value ColorHSV(HostCall &c) {
    double h = c.Num(0), s = c.Num(1), v = c.Num(2);
    h = std::isfinite(h) ? (h - std::floor(h)) * 6 : 0;
    int sector = int(h) % 6;
    double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const double *x = rgb[sector];
    return Value::Color(Level(x[0]) << 16 | Level(x[1]) << 8 | Level(x[2]));
}

// CMY(cyan, magenta, yellow), each from 0 to 1: what the colour lacks of red, green and blue.
Value ColorCMY(HostCall &c) {
    return Value::Color(Level(1 - c.Num(0)) << 16 | Level(1 - c.Num(1)) << 8 | Level(1 - c.Num(2)));
}

Value BitAnd(HostCall &c) { return Value::Integer(c.Int(0) & c.Int(1)); }
Value BitOr(HostCall &c) { return Value::Integer(c.Int(0) | c.Int(1)); }
Value BitXor(HostCall &c) { return Value::Integer(c.Int(0) ^ c.Int(1)); }
Value OnesComplement(HostCall &c) { return Value::Integer(~c.Int(0)); }
Value ShiftLeft(HostCall &c) { return Shifted(c, true); }
Value ShiftRight(HostCall &c) { return Shifted(c, false); }

}  // namespace zrk::script
