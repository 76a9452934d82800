// Internal interface of the display library: mode records, instance data blocks and the
// controller objects that stand behind DisplayZRK and ResolutionZRK.
#pragma once

#include "records.h"
#include "system.h"

#include <stddef.h>
#include <stdint.h>

// The first 148 bytes of DEVMODEA (without the panning fields), stored and handed back whole.
struct ModeRecord {
    char dmDeviceName[32];
    uint16_t dmSpecVersion;
    uint16_t dmDriverVersion;
    uint16_t dmSize;
    uint16_t dmDriverExtra;
    uint32_t dmFields;
    unsigned char dmPosition[16];  // position and orientation, or the printer fields
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
    int16_t dmCollate;
    char dmFormName[32];
    uint16_t dmLogPixels;
    uint32_t dmBitsPerPel;
    uint32_t dmPelsWidth;
    uint32_t dmPelsHeight;
    uint32_t dmDisplayFlags;
    uint32_t dmDisplayFrequency;
    uint32_t dmICMMethod;
    uint32_t dmICMIntent;
    uint32_t dmMediaType;
    uint32_t dmDitherType;
    uint32_t dmReserved1;
    uint32_t dmReserved2;
};

static_assert(sizeof(ModeRecord) == 148, "a mode record is DEVMODEA up to dmReserved2");
static_assert(offsetof(ModeRecord, dmFields) == offsetof(DEVMODEA, dmFields), "DEVMODEA layout");
static_assert(offsetof(ModeRecord, dmBitsPerPel) == offsetof(DEVMODEA, dmBitsPerPel), "DEVMODEA layout");
static_assert(offsetof(ModeRecord, dmDisplayFrequency) == offsetof(DEVMODEA, dmDisplayFrequency),
              "DEVMODEA layout");
static_assert(offsetof(ModeRecord, dmReserved2) == offsetof(DEVMODEA, dmReserved2), "DEVMODEA layout");

enum : uint32_t {
    kModeRecordSize = sizeof(ModeRecord),
    kModeFieldsAll = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY,  // 0x5C0000
    kModeFieldsNoRate = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT,                     // 0x1C0000
};

// The low 16 bits of a value as a signed 16-bit number, the width of the internal interface.
inline int16_t Low16(uint32_t v) {
    uint32_t low = v & 0xFFFFu;
    return int16_t(int32_t(low) - ((low & 0x8000u) ? 0x10000 : 0));
}

// A blank record as the enumeration wants it.
ModeRecord EmptyModeRecord();
// EnumDisplaySettingsA of the primary display into `record`; true only for a result of exactly 1.
bool EnumerateMode(DWORD modeNumber, ModeRecord &record);
// ChangeDisplaySettingsA with `record`, or with no mode (back to the stored mode) for nullptr.
LONG ChangeMode(const ModeRecord *record, DWORD flags);

class DisplayController;
class ResolutionController;

// Instance data block of DisplayZRK.
struct DisplayFields {
    int32_t displayNum;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t hz;
    int32_t gammaIntensity;
    uint32_t gammaColor;
    uint32_t attached;
    DisplayController *controller;
};
static_assert(sizeof(DisplayFields) == 44, "DisplayZRK instance data is 11 words");

// Instance data block of ResolutionZRK.
struct ResolutionFields {
    int32_t displayNum;
    int32_t resolutionNum;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t hz;
    uint32_t attached;
    ResolutionController *controller;
    uint32_t isSafe;
    DisplayController *ownerDisplay;
};
static_assert(sizeof(ResolutionFields) == 48, "ResolutionZRK instance data is 12 words");

// Defined next to the class records, which hold the host's data offsets.
DisplayFields *DisplayFieldsOf(REALobject instance);
ResolutionFields *ResolutionFieldsOf(REALobject instance);

// Registration of the two script classes, in the library's order.
void RegisterDisplayClass();
void RegisterResolutionClass();

// The library's system table (system.cpp).
extern DisplaySystem gSystem;

// Library-wide state: the display a DisplayZRK stood for is no longer served by it.
void ForgetLiveDisplay(int32_t displayNum);

enum { kRampEntries = 768 };  // red, green, blue, 256 each

// The screen's device context for the length of one call.
class ScreenDC {
public:
    ScreenDC() : dc_(gSystem.getDC(nullptr)) {}
    ~ScreenDC() {
        if (dc_) gSystem.releaseDC(nullptr, dc_);
    }
    ScreenDC(const ScreenDC &) = delete;
    ScreenDC &operator=(const ScreenDC &) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// An object with a script instance of its own. A failed PluginNewInstance leaves it without one;
// the factories then delete it, so no half-built object reaches a script.
class HostBackedObject {
public:
    virtual ~HostBackedObject() {}
    virtual void PublishFields() = 0;
    REALobject Instance() const { return instance_; }

protected:
    explicit HostBackedObject(const char *className) : instance_(PluginNewInstance(className)) {}

private:
    HostBackedObject(const HostBackedObject &) = delete;
    HostBackedObject &operator=(const HostBackedObject &) = delete;
    REALobject instance_;
};

class DisplayController : public HostBackedObject {
public:
    // The new controller, or nullptr (and nothing left behind) when it cannot be built.
    static DisplayController *Create(int16_t displayNumber);

    ~DisplayController() override;
    void PublishFields() override;
    virtual int16_t ModeCount(bool safe);
    virtual int16_t ModeCountForDepth(int16_t depth, bool safe);
    virtual REALmemoryBlock ReadGammaRampBlock();
    virtual void WriteGammaRampBlock(REALmemoryBlock block);
    virtual int16_t GetMode(int16_t index, ModeRecord &out);
    virtual int16_t GetCurrentMode(ModeRecord &out, int16_t &index);
    virtual int16_t FindBestMode(int16_t width, int16_t height, int16_t depth, bool safe, ModeRecord &out,
                                 int16_t &index);
    virtual int16_t FindBestModeAnyDepth(int16_t width, int16_t height, bool safe, ModeRecord &out,
                                         int16_t &index);
    virtual int16_t FindLargestMode(int16_t depth, bool safe, ModeRecord &out, int16_t &index);
    virtual int16_t FindLargestModeAnyDepth(bool safe, ModeRecord &out, int16_t &index);
    virtual void IdentifyCurrentMode(ModeRecord &out);
    virtual void SetGamma(double factor, uint32_t colour);
    virtual void FadeGammaOver(double factor, uint32_t colour, double seconds);

    int16_t DisplayNumber() const { return displayNumber_; }
    bool CurrentModeUnidentified() const { return currentUnidentified_; }
    // After the display was reset to its stored mode: identify the mode from the device again.
    void ForgetCurrentMode() {
        currentUnidentified_ = true;
        showDevice_ = false;
    }
    // After a successful switch: the mode is known without asking the device. After one that
    // fell back to mode 0 or the stored mode, `mode` stays the current mode, but the published
    // fields are read from the device, which is in another one.
    void RecordSwitch(const ModeRecord &mode, int16_t index, bool fellBack);

private:
    explicit DisplayController(int16_t displayNumber);
    void BuildCatalogue();
    struct SearchRule;
    int16_t Search(const SearchRule &rule, ModeRecord &out, int16_t &index) const;

    ModeRecord *modes_ = nullptr;  // GlobalAlloc'd, modeCount_ records
    int16_t modeCount_ = 0;
    ModeRecord current_;
    int16_t currentIndex_ = 0;
    bool currentUnidentified_ = true;
    bool showDevice_ = false;  // publish the device's mode, not current_
    float nativeRamp_[kRampEntries];
    double gammaFactor_ = 1.0;
    uint32_t gammaColour_ = 0;
    int16_t displayNumber_;
};

class ResolutionController : public HostBackedObject {
public:
    // The new ResolutionZRK instance (its one reference passes to the caller), or nil.
    static REALobject Create(DisplayController &display, ModeRecord &mode, int16_t index);

    ~ResolutionController() override;
    void PublishFields() override;
    virtual bool Switch();

private:
    ResolutionController(DisplayController &display, ModeRecord &mode, int16_t index);

    ModeRecord mode_;
    bool isSafe_ = false;
    DisplayController *display_;
    int32_t index_;
    bool displayLocked_ = false;
};

// Gamma ramps: fractions of full scale, 768 floats.
void IdentityRamp(float *fractions);
void ReadDeviceRamp(float *fractions);
void WriteDeviceRamp(const float *fractions);

enum class SwitchOutcome { Failed, Applied, FellBack };
// The chain of ChangeDisplaySettingsA calls behind SwitchTo and Switch. Rewrites `record`.
// FellBack: the display ended in mode 0 or in its stored mode, not in `record`.
SwitchOutcome ApplyModeWithFallbacks(ModeRecord &record);
// "SwitchTo": find the best mode, test it, then switch.
bool SwitchDisplayTo(DisplayController &display, int16_t width, int16_t height, int16_t depth, bool safe);
