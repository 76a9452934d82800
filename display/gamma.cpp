// Gamma control: ramp conversions, fades towards a colour, and the raw ramp blocks.
#include "display.h"

#include <cstring>

namespace {

WORD deviceRamp[kRampEntries];  // the one device-format buffer of all ramp calls

const uint32_t kRampBytes = sizeof(float) * kRampEntries;
// The shifted millisecond counter wraps at 2^28 ticks of 16 ms.
const uint32_t kTickMask = 0x0FFFFFFFu;
// A fade makes one pass per blend as fast as the host yields; at any real speed the 16 ms
// counter moves long before this many passes, so a clock that stands still ends the fade.
const uint32_t kMaxStalledPasses = 65536;

uint16_t WordFromFraction(float fraction) {
    double scaled = double(fraction) * 65536.0;
    // NaN and negative fractions give 0, full scale and above 65535.
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 65535.0) return 65535;
    return uint16_t(scaled);
}

double ClampedFactor(double f) {
    if (!(f > 0.0)) return 0.0;
    return f > 1.0 ? 1.0 : f;
}

struct Components {
    int32_t red, green, blue;
};

// Red keeps the sign of the whole value (host colours have no bits above 23); green and blue
// are one byte each.
Components Split(uint32_t colour) {
    int32_t red = int32_t(colour >> 16) - ((colour & 0x80000000u) ? 0x10000 : 0);
    return {red, int32_t((colour >> 8) & 0xFFu), int32_t(colour & 0xFFu)};
}

int32_t Between(int32_t from, int32_t to, double w) { return int32_t(from + w * (to - from)); }

// The components are added, not masked, as the colour of each step is built.
uint32_t BlendColour(const Components &from, const Components &to, double w) {
    return uint32_t(Between(from.red, to.red, w)) * 65536u +
           uint32_t(Between(from.green, to.green, w)) * 256u + uint32_t(Between(from.blue, to.blue, w));
}

uint32_t Tick() { return gSystem.getTickCount() >> 4; }

uint32_t StepsOf(double seconds) {
    double steps = seconds * 60.0;
    if (!(steps < double(kTickMask))) return kTickMask;
    return uint32_t(steps);
}

}  // namespace

void IdentityRamp(float *fractions) {
    for (int i = 0; i < kRampEntries; i++) fractions[i] = float((i % 256) * 257 / 65536.0);
}

void ReadDeviceRamp(float *fractions) {
    ScreenDC screen;
    // A device that cannot report its ramp leaves the fractions as they were.
    if (!screen.get() || !gSystem.getDeviceGammaRamp(screen.get(), deviceRamp)) return;
    for (int i = 0; i < kRampEntries; i++) fractions[i] = float(deviceRamp[i] / 65536.0);
}

void WriteDeviceRamp(const float *fractions) {
    ScreenDC screen;
    for (int i = 0; i < kRampEntries; i++) deviceRamp[i] = WordFromFraction(fractions[i]);
    if (screen.get()) gSystem.setDeviceGammaRamp(screen.get(), deviceRamp);
}

void DisplayController::SetGamma(double factor, uint32_t colour) {
    double f = ClampedFactor(factor);
    Components c = Split(colour);
    const int32_t levels[3] = {c.red, c.green, c.blue};
    float ramp[kRampEntries];
    for (int channel = 0; channel < 3; channel++) {
        double flat = levels[channel] * (1.0 - f) / 255.0;
        for (int i = channel * 256; i < channel * 256 + 256; i++) ramp[i] = float(nativeRamp_[i] * f + flat);
    }
    WriteDeviceRamp(ramp);
    gammaFactor_ = f;
    gammaColour_ = f == 1.0 ? 0 : colour;
    PublishFields();
}

// Each pass is placed by the ticks elapsed since the start, counted modulo the counter's range
// so that a wrap (or a clock stepping back) cannot make the fade run on.
void DisplayController::FadeGammaOver(double factor, uint32_t colour, double seconds) {
    Components target = Split(colour), start = Split(gammaColour_);
    double f = ClampedFactor(factor);
    if (!(seconds > 0.0)) {
        SetGamma(f, colour);
        return;
    }
    gSystem.showCursor(FALSE);
    uint32_t steps = StepsOf(seconds);
    double f0 = gammaFactor_;
    uint32_t t0 = Tick(), last = t0, stalled = 0;
    for (;;) {
        uint32_t now = Tick();
        uint32_t elapsed = (now - t0) & kTickMask;
        if (elapsed >= steps) break;
        if (now != last) {
            last = now;
            stalled = 0;
        } else if (++stalled > kMaxStalledPasses) {
            break;
        }
        double w = double(elapsed) / double(steps);
        SetGamma(f0 + w * (f - f0), BlendColour(start, target, w));
        REALYieldToRB();
    }
    SetGamma(f, colour);  // the fade always ends exactly on its target
    gSystem.showCursor(TRUE);
}

REALmemoryBlock DisplayController::ReadGammaRampBlock() {
    float ramp[kRampEntries];
    IdentityRamp(ramp);  // what a device that cannot report its ramp is taken to have
    ReadDeviceRamp(ramp);
    return MemoryBlockFromBytes(ramp, int32_t(kRampBytes));
}

void DisplayController::WriteGammaRampBlock(REALmemoryBlock block) {
    // Only a block known to hold a whole ramp is read; a shorter one, one of unknown size
    // (negative) or one without data changes nothing.
    if (!block || memoryBlockGetSize(block) < int(kRampBytes)) return;
    const void *data = memoryBlockGetPtr(block);
    if (!data) return;
    float ramp[kRampEntries];
    std::memcpy(ramp, data, kRampBytes);
    WriteDeviceRamp(ramp);
}
