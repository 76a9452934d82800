// Master volume and mute of the speaker line of the first mixer device.
#include "system.h"
#include "utilities.h"

namespace {

static_assert(sizeof(MIXERLINEA) == 168 && sizeof(MIXERCONTROLA) == 148, "mixer records as winmm reads them");
static_assert(sizeof(MIXERLINECONTROLSA) == 24 && sizeof(MIXERCONTROLDETAILS) == 24,
              "mixer records as winmm reads them");

constexpr DWORD kVolumeControl = MIXERCONTROL_CONTROLTYPE_VOLUME;
constexpr DWORD kMuteControl = MIXERCONTROL_CONTROLTYPE_MUTE;

// Opens mixer 0, finds the speaker line's one control of `type` and lets `use` read or write its
// value; an opened mixer is closed on every path.
template <class Use> void WithSpeakerControl(DWORD type, Use use) {
    UtilitiesSystem &sys = gSystem;
    HMIXER mixer = nullptr;
    if (sys.mixerOpen(&mixer, 0, 0, 0, 0) != MMSYSERR_NOERROR) return;
    HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(mixer);
    MIXERLINEA line = {};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    MIXERCONTROLA control = {};
    MIXERLINECONTROLSA controls = {};
    controls.cbStruct = sizeof controls;
    controls.dwControlType = type;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    if (sys.mixerGetLineInfoA(object, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) == MMSYSERR_NOERROR) {
        controls.dwLineID = line.dwLineID;
        if (sys.mixerGetLineControlsA(object, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
            MMSYSERR_NOERROR) {
            DWORD value = 0;
            MIXERCONTROLDETAILS details = {};
            details.cbStruct = sizeof details;
            details.dwControlID = control.dwControlID;
            details.cChannels = 1;
            details.cMultipleItems = 0;
            details.cbDetails = sizeof value;
            details.paDetails = &value;
            use(object, details, value);
        }
    }
    sys.mixerClose(mixer);
}

void WriteControl(DWORD type, DWORD newValue) {
    WithSpeakerControl(type, [newValue](HMIXEROBJ object, MIXERCONTROLDETAILS &details, DWORD &value) {
        value = newValue;
        gSystem.mixerSetControlDetails(object, &details, MIXER_SETCONTROLDETAILSF_VALUE);
    });
}

// Reads the control's value; false when any step fails.
bool ReadControl(DWORD type, DWORD &result) {
    bool read = false;
    WithSpeakerControl(type, [&](HMIXEROBJ object, MIXERCONTROLDETAILS &details, DWORD &value) {
        read = gSystem.mixerGetControlDetailsA(object, &details, MIXER_GETCONTROLDETAILSF_VALUE) ==
               MMSYSERR_NOERROR;
        result = value;
    });
    return read;
}

// The level is not limited to 0..65535: what the product gives is written, wrapped to 32 bits.
void SetSoundVolume(double percent) { WriteControl(kVolumeControl, LowWordOfTruncated(percent * 65535.0)); }

double GetSoundVolume() {
    DWORD level = 0;
    if (!ReadControl(kVolumeControl, level)) return 0.0;
    // The x87 unit would hand back the quotient with extra precision; stored, it is a double.
    volatile double volume = double(uint32_t(level)) / 65535.0;
    return volume;
}

void SetSoundMute(bool mute) { WriteControl(kMuteControl, mute ? 1 : 0); }

bool GetSoundMute() {
    DWORD muted = 0;
    return ReadControl(kMuteControl, muted) && muted == 1;
}

const REALmethodDefinition kSoundGlobals[] = {
    {FN(SetSoundVolume), nullptr, "SetSoundVolumeZRK(percent as double)", 0},
    {FN(GetSoundVolume), nullptr, "GetSoundVolumeZRK as double", 0},
    {FN(SetSoundMute), nullptr, "SetSoundMuteZRK(mute as boolean)", 0},
    {FN(GetSoundMute), nullptr, "GetSoundMuteZRK as boolean", 0},
};

}  // namespace

void RegisterSoundGlobals() { RegisterGlobals(kSoundGlobals); }
