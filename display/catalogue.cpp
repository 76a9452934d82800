// The display controller: its catalogue of modes, the current mode and the published fields.
#include "display.h"
#include "system.h"

#include <cstring>
#include <new>

namespace {

// The mode count is a signed 16-bit value: a driver listing more modes is cut off here rather
// than wrapping the count negative.
const int16_t kMaxModes = INT16_MAX;

// A capability as the signed 16-bit value the mode identification compares; 0 without a DC.
uint32_t Caps(const ScreenDC &screen, int index) {
    if (!screen.get()) return 0;
    return uint32_t(int32_t(Low16(uint32_t(gSystem.getDeviceCaps(screen.get(), index)))));
}

}  // namespace

DisplayController *DisplayController::Create(int16_t displayNumber) {
    DisplayController *display = new (std::nothrow) DisplayController(displayNumber);
    if (display && !display->Instance()) {
        delete display;
        return nullptr;
    }
    return display;
}

DisplayController::DisplayController(int16_t displayNumber)
    : HostBackedObject("DisplayZRK"), current_(EmptyModeRecord()), displayNumber_(displayNumber) {
    IdentityRamp(nativeRamp_);
    if (!Instance()) return;
    BuildCatalogue();
    ReadDeviceRamp(nativeRamp_);
    currentUnidentified_ = true;
    PublishFields();
}

void DisplayController::BuildCatalogue() {
    ModeRecord record = EmptyModeRecord();
    int16_t count = 0;
    while (count < kMaxModes && EnumerateMode(DWORD(count), record)) count++;
    if (count == 0) return;
    modes_ = static_cast<ModeRecord *>(GlobalAlloc(GMEM_ZEROINIT, size_t(count) * kModeRecordSize));
    // Without a table the display simply lists no modes.
    if (!modes_) return;
    modeCount_ = count;
    record.dmSize = kModeRecordSize;
    record.dmFields = kModeFieldsAll;
    for (int16_t n = 0; n < count && EnumerateMode(DWORD(n), record); n++) modes_[n] = record;
}

DisplayController::~DisplayController() {
    if (gammaFactor_ != 1.0) FadeGammaOver(1.0, gammaColour_, 1.0 - gammaFactor_);
    if (modes_) GlobalFree(modes_);
}

void DisplayController::PublishFields() {
    if (!Instance()) return;
    DisplayFields *f = DisplayFieldsOf(Instance());
    f->attached = 1;
    f->controller = this;
    f->displayNum = displayNumber_;
    f->left = 0;
    f->top = 0;
    // While the mode is not known, every publish asks the device again.
    if (currentUnidentified_) IdentifyCurrentMode(current_);
    ModeRecord shown = current_;
    if (showDevice_) IdentifyCurrentMode(shown);
    f->width = int32_t(shown.dmPelsWidth);
    f->height = int32_t(shown.dmPelsHeight);
    f->depth = int32_t(shown.dmBitsPerPel);
    f->hz = int32_t(shown.dmDisplayFrequency);
    f->gammaIntensity = int32_t(gammaFactor_ * 1000.0);  // the factor stays within 0 to 1
    f->gammaColor = gammaColour_;
}

int16_t DisplayController::ModeCount(bool) { return modeCount_; }

int16_t DisplayController::ModeCountForDepth(int16_t, bool) { return 0; }

int16_t DisplayController::GetMode(int16_t index, ModeRecord &out) {
    if (index < 0 || index >= modeCount_) return -1;
    out = modes_[index];
    return 0;
}

int16_t DisplayController::GetCurrentMode(ModeRecord &out, int16_t &index) {
    if (currentUnidentified_) {
        index = -1;
        return 0;
    }
    out = current_;
    index = currentIndex_;
    return 0;
}

void DisplayController::IdentifyCurrentMode(ModeRecord &out) {
    ScreenDC screen;
    uint32_t width = Caps(screen, HORZRES), height = Caps(screen, VERTRES), bits = Caps(screen, BITSPIXEL);
    const ModeRecord *match = nullptr;
    for (int16_t i = 0; i < modeCount_; i++) {
        const ModeRecord &m = modes_[i];
        if (m.dmPelsWidth != width || m.dmPelsHeight != height || m.dmBitsPerPel != bits) continue;
        // The device's own refresh rate is not asked: the lowest listed one stands for it.
        if (!match || m.dmDisplayFrequency < match->dmDisplayFrequency) match = &m;
    }
    if (match) {
        out = *match;
        return;
    }
    out.dmDisplayFrequency = 0xFFFFFFFFu;
    out.dmBitsPerPel = 0xFFFFFFFFu;
    out.dmPelsWidth = 0xFFFFFFFFu;
    out.dmPelsHeight = 0xFFFFFFFFu;
}

void DisplayController::RecordSwitch(const ModeRecord &mode, int16_t index, bool fellBack) {
    currentUnidentified_ = false;
    showDevice_ = fellBack;
    current_ = mode;
    currentIndex_ = index;
    PublishFields();
}
