// Switching the display: the fallback chain, SwitchTo, and the resolution controller.
#include "display.h"

#include <new>

namespace {

bool Applied(const ModeRecord *record) { return ChangeMode(record, 0) == DISP_CHANGE_SUCCESSFUL; }

}  // namespace

// Changes are dynamic (flags 0): the registry keeps the stored mode, which a null mode restores.
// Success is also reported when the display ended in mode 0 or back in its stored mode.
SwitchOutcome ApplyModeWithFallbacks(ModeRecord &record) {
    if (Applied(&record)) return SwitchOutcome::Applied;
    EnumerateMode(0, record);  // whatever the result, the record now holds what mode 0 gave
    record.dmFields = record.dmDisplayFrequency != 0 ? kModeFieldsAll : kModeFieldsNoRate;
    if (Applied(&record)) return SwitchOutcome::FellBack;
    record.dmFields = DM_BITSPERPEL;
    if (!Applied(&record)) return SwitchOutcome::Failed;
    record.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    if (Applied(&record)) return SwitchOutcome::FellBack;
    return Applied(nullptr) ? SwitchOutcome::FellBack : SwitchOutcome::Failed;
}

bool SwitchDisplayTo(DisplayController &display, int16_t width, int16_t height, int16_t depth, bool safe) {
    ModeRecord record = EmptyModeRecord();
    int16_t index = -1;
    if (display.FindBestMode(width, height, depth, safe, record, index) < 0) return false;
    ModeRecord chosen = record;
    if (ChangeMode(&record, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) return false;
    SwitchOutcome outcome = ApplyModeWithFallbacks(record);
    if (outcome == SwitchOutcome::Failed) return false;
    display.RecordSwitch(chosen, index, outcome == SwitchOutcome::FellBack);
    return true;
}

REALobject ResolutionController::Create(DisplayController &display, ModeRecord &mode, int16_t index) {
    ResolutionController *resolution = new (std::nothrow) ResolutionController(display, mode, index);
    if (!resolution) return nullptr;
    REALobject instance = resolution->Instance();
    if (!instance) delete resolution;
    return instance;
}

ResolutionController::ResolutionController(DisplayController &display, ModeRecord &mode, int16_t index)
    : HostBackedObject("ResolutionZRK"), mode_(mode), display_(&display), index_(index) {
    if (!Instance()) return;
    if (index == -1) {
        display.IdentifyCurrentMode(mode);
        mode_ = mode;
    }
    // The display object must outlive every resolution that points at it.
    REALLockObject(display.Instance());
    displayLocked_ = true;
    PublishFields();
}

ResolutionController::~ResolutionController() {
    // Dropping the lock may destroy the display (and fade its gamma back) right here.
    if (displayLocked_) REALUnlockObject(display_->Instance());
}

void ResolutionController::PublishFields() {
    ResolutionFields *f = ResolutionFieldsOf(Instance());
    f->attached = 1;
    f->ownerDisplay = display_;
    f->controller = this;
    f->displayNum = display_->DisplayNumber();
    f->isSafe = isSafe_ ? 1 : 0;
    f->resolutionNum = -1;  // the index lives only inside the controller
    f->left = 0;
    f->top = 0;
    f->width = int32_t(mode_.dmPelsWidth);
    f->height = int32_t(mode_.dmPelsHeight);
    f->depth = int32_t(mode_.dmBitsPerPel);
    f->hz = int32_t(mode_.dmDisplayFrequency);
}

bool ResolutionController::Switch() {
    if (index_ == -1) {
        // A current-mode resolution goes back to the stored mode, but only once the library
        // itself has changed the display.
        if (!display_->CurrentModeUnidentified() && ChangeMode(nullptr, 0) == DISP_CHANGE_SUCCESSFUL)
            display_->ForgetCurrentMode();
        display_->PublishFields();
        return true;
    }
    ModeRecord saved = mode_;
    SwitchOutcome outcome = ApplyModeWithFallbacks(mode_);
    mode_ = saved;  // the chain rewrites the record it is given
    if (outcome == SwitchOutcome::Failed) return false;
    display_->RecordSwitch(mode_, int16_t(index_), outcome == SwitchOutcome::FellBack);
    return true;
}
