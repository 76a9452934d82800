// The four mode searches over a display's catalogue.
#include "display.h"

// Requests arrive as signed 16-bit values and are compared with a mode's unsigned fields after
// sign extension, so a negative width or height is larger than every mode.
struct DisplayController::SearchRule {
    bool safe;
    bool checkDepth;
    uint32_t depthMask;  // a mode passes when it shares a bit with the mask
    bool checkSize;      // the best searches skip modes smaller than the request
    uint32_t width, height;
    bool largest;
    bool deepestFirst;  // at one size, the any-depth searches prefer the deeper mode
};

namespace {

uint32_t SignExtended(int16_t v) { return uint32_t(int32_t(v)); }

// The best mode so far is held in 16-bit fields and compared after sign extension again.
uint32_t Held(uint32_t v) { return SignExtended(Low16(v)); }

struct Best {
    uint32_t width, height, hz, depth;
};

bool Replaces(const ModeRecord &m, const Best &best, bool largest, bool deepestFirst) {
    if (m.dmPelsWidth == best.width && m.dmPelsHeight == best.height) {
        if (deepestFirst)
            return m.dmBitsPerPel > best.depth ||
                   (m.dmBitsPerPel == best.depth && m.dmDisplayFrequency > best.hz);
        return m.dmDisplayFrequency > best.hz;
    }
    // Sizes compare as pairs: a mode larger one way and smaller the other never replaces the best.
    if (largest) return m.dmPelsWidth >= best.width && m.dmPelsHeight >= best.height;
    return m.dmPelsWidth <= best.width && m.dmPelsHeight <= best.height;
}

}  // namespace

int16_t DisplayController::Search(const SearchRule &rule, ModeRecord &out, int16_t &index) const {
    if (rule.safe) return -1;  // no mode counts as safe on this platform
    int16_t found = -1;
    Best best = {0, 0, 0, 0};
    for (int16_t i = 0; i < modeCount_; i++) {
        const ModeRecord &m = modes_[i];
        if (rule.checkDepth && (m.dmBitsPerPel & rule.depthMask) == 0) continue;
        if (rule.checkSize && (m.dmPelsWidth < rule.width || m.dmPelsHeight < rule.height)) continue;
        if (found >= 0 && !Replaces(m, best, rule.largest, rule.deepestFirst)) continue;
        found = i;
        best = {Held(m.dmPelsWidth), Held(m.dmPelsHeight), Held(m.dmDisplayFrequency), Held(m.dmBitsPerPel)};
    }
    if (found < 0) return -1;
    out = modes_[found];
    index = found;
    return 0;
}

int16_t DisplayController::FindBestMode(int16_t width, int16_t height, int16_t depth, bool safe,
                                        ModeRecord &out, int16_t &index) {
    SearchRule rule = {safe,  true, SignExtended(depth), true, SignExtended(width), SignExtended(height),
                       false, false};
    return Search(rule, out, index);
}

int16_t DisplayController::FindBestModeAnyDepth(int16_t width, int16_t height, bool safe, ModeRecord &out,
                                                int16_t &index) {
    SearchRule rule = {safe, false, 0, true, SignExtended(width), SignExtended(height), false, true};
    return Search(rule, out, index);
}

int16_t DisplayController::FindLargestMode(int16_t depth, bool safe, ModeRecord &out, int16_t &index) {
    SearchRule rule = {safe, true, SignExtended(depth), false, 0, 0, true, false};
    return Search(rule, out, index);
}

int16_t DisplayController::FindLargestModeAnyDepth(bool safe, ModeRecord &out, int16_t &index) {
    SearchRule rule = {safe, false, 0, false, 0, 0, true, true};
    return Search(rule, out, index);
}
