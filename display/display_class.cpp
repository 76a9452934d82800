// The script class DisplayZRK: modes, searches, switching and gamma of one display.
#include "display.h"

namespace {

// The controller behind an attached instance, or nullptr: every method then gives its neutral
// result. Script integers reach the controller cut to 16 bits.
DisplayController *Backed(REALobject self) {
    // Every script method below comes through here, so a nil instance is turned away before its
    // data block is looked up.
    if (!self) return nullptr;
    DisplayFields *f = DisplayFieldsOf(self);
    // The flag decides whether the pointer may be read: Construct clears only the flag, and
    // PublishFields sets both together. Until that publish, the pointer field must not be trusted.
    return f->attached ? f->controller : nullptr;
}

// Runs one mode operation with a record and an index of its own; a new ResolutionZRK for the
// mode it gives, or nil when it fails.
template <class Operation> REALobject ResolutionFrom(REALobject self, int16_t index, Operation operation) {
    DisplayController *d = Backed(self);
    if (!d) return nullptr;
    // The record starts blank because an operation can succeed without filling it: GetCurrentMode
    // returns 0 and index -1 while the mode is unidentified, and the blank record then goes on to
    // Create.
    ModeRecord mode = EmptyModeRecord();
    // Only a negative result means failure; the operation may rewrite its copy of the index, which
    // Create then receives.
    if (operation(*d, mode, index) < 0) return nullptr;
    return ResolutionController::Create(*d, mode, index);
}

void Construct(REALobject self) { DisplayFieldsOf(self)->attached = 0; }

// Takes the controller down with its script instance. An instance that was never published owns no
// controller and leaves at once.
void Destruct(REALobject self) {
    DisplayFields *f = DisplayFieldsOf(self);
    if (!f->attached) return;
    ForgetLiveDisplay(f->displayNum);
    DisplayController *controller = f->controller;
    // The controller may fade the gamma back (and publish into this block) while it goes.
    delete controller;
    // Cleared only after the delete: a publish from the controller's destructor sets the flag and
    // pointer again, so clearing them earlier could leave a pointer to freed memory.
    f->attached = 0;
    f->controller = nullptr;
}

int32_t ResolutionCount(REALobject self, bool safe) {
    DisplayController *d = Backed(self);
    return d ? d->ModeCount(safe) : 0;
}

int32_t ResolutionCountForDepth(REALobject self, int32_t depth, bool safe) {
    DisplayController *d = Backed(self);
    // The cut keeps the low 16 bits as a signed number: 32 stays 32, 65535 becomes -1.
    return d ? d->ModeCountForDepth(Low16(uint32_t(depth)), safe) : 0;
}

REALobject GetResolution(REALobject self, int32_t num) {
    // A number whose cut value falls outside the catalogue gives nil: 40000 becomes -25536, which
    // GetMode refuses with -1.
    int16_t index = Low16(uint32_t(num));
    // GetMode leaves the index alone, so the new object carries the one asked for.
    return ResolutionFrom(self, index,
                          [](DisplayController &d, ModeRecord &m, int16_t &i) { return d.GetMode(i, m); });
}

REALobject GetCurrentResolution(REALobject self) {
    return ResolutionFrom(
        self, -1, [](DisplayController &d, ModeRecord &m, int16_t &i) { return d.GetCurrentMode(m, i); });
}

REALobject GetBestResolution(REALobject self, int32_t width, int32_t height, int32_t depth, bool safe) {
    // Capturing by reference is sound because ResolutionFrom runs the operation before it returns.
    return ResolutionFrom(self, -1, [&](DisplayController &d, ModeRecord &m, int16_t &i) {
        return d.FindBestMode(Low16(uint32_t(width)), Low16(uint32_t(height)), Low16(uint32_t(depth)), safe,
                              m, i);
    });
}

REALobject GetBestResolutionAnyDepth(REALobject self, int32_t width, int32_t height, bool safe) {
    return ResolutionFrom(self, -1, [&](DisplayController &d, ModeRecord &m, int16_t &i) {
        return d.FindBestModeAnyDepth(Low16(uint32_t(width)), Low16(uint32_t(height)), safe, m, i);
    });
}

REALobject GetLargestResolution(REALobject self, int32_t depth, bool safe) {
    return ResolutionFrom(self, -1, [&](DisplayController &d, ModeRecord &m, int16_t &i) {
        return d.FindLargestMode(Low16(uint32_t(depth)), safe, m, i);
    });
}

REALobject GetLargestResolutionAnyDepth(REALobject self, bool safe) {
    return ResolutionFrom(self, -1, [&](DisplayController &d, ModeRecord &m, int16_t &i) {
        return d.FindLargestModeAnyDepth(safe, m, i);
    });
}

bool SwitchTo(REALobject self, int32_t width, int32_t height, int32_t depth, bool safe) {
    DisplayController *d = Backed(self);
    if (!d) return false;
    return SwitchDisplayTo(*d, Low16(uint32_t(width)), Low16(uint32_t(height)), Low16(uint32_t(depth)), safe);
}

void FadeGamma(REALobject self, int32_t intensity, uint32_t colour) {
    DisplayController *d = Backed(self);
    // Script intensity is in thousandths, so 250 gives a factor of 0.25. The divisor is
    // floating-point because integer division would turn everything below 1000 into 0.
    if (d) d->SetGamma(intensity / 1000.0, colour);
}

void FadeGammaTo(REALobject self, int32_t intensity, uint32_t colour, int32_t ticks) {
    DisplayController *d = Backed(self);
    if (!d) return;
    // The duration is divided by 1000 to give seconds, so 500 fades over half a second. Zero or a
    // negative value sets the gamma at once.
    if (ticks > 0)
        d->FadeGammaOver(intensity / 1000.0, colour, ticks / 1000.0);
    else
        d->SetGamma(intensity / 1000.0, colour);
}

REALmemoryBlock GetNativeGamma(REALobject self) {
    DisplayController *d = Backed(self);
    return d ? d->ReadGammaRampBlock() : nullptr;
}

void SetNativeGamma(REALobject self, REALmemoryBlock block) {
    DisplayController *d = Backed(self);
    // Assigning nil to the property leaves the ramp as it is.
    if (d && block) d->WriteGammaRampBlock(block);
}

void Update(REALobject self) {
    DisplayController *d = Backed(self);
    // Asks the device for its mode only while the current one is unidentified or the last switch
    // fell back; otherwise the stored mode is published again.
    if (d) d->PublishFields();
}

// These are read straight from the data block by offset, so a script sees the values of the last
// PublishFields. Each field's type must fit the declared script type.
const REALproperty kDisplayProperties[] = {
    InGroup("Display", ReadOnlyProperty("DisplayNum", "Integer", offsetof(DisplayFields, displayNum))),
    InGroup("Position", ReadOnlyProperty("Left", "Integer", offsetof(DisplayFields, left))),
    InGroup("Position", ReadOnlyProperty("Top", "Integer", offsetof(DisplayFields, top))),
    InGroup("Position", ReadOnlyProperty("Width", "Integer", offsetof(DisplayFields, width))),
    InGroup("Position", ReadOnlyProperty("Height", "Integer", offsetof(DisplayFields, height))),
    InGroup("Appearance", ReadOnlyProperty("Depth", "Integer", offsetof(DisplayFields, depth))),
    InGroup("Appearance", ReadOnlyProperty("Hz", "Integer", offsetof(DisplayFields, hz))),
    InGroup("Appearance",
            ReadOnlyProperty("GammaIntensity", "Integer", offsetof(DisplayFields, gammaIntensity))),
    InGroup("Appearance", ReadOnlyProperty("GammaColor", "Color", offsetof(DisplayFields, gammaColor))),
};

// Each declaration must agree with the parameters and result of its C++ function, which takes the
// instance first. Overloads share a script name but need separately named functions here.
const REALmethodDefinition kDisplayMethods[] = {
    {FN(ResolutionCount), nullptr, "ResolutionCount(safe As Boolean) As Integer", 0},
    {FN(ResolutionCountForDepth), nullptr, "ResolutionCount(depth As Integer, safe As Boolean) As Integer",
     0},
    {FN(GetResolution), nullptr, "GetResolution(num As Integer) As ResolutionZRK", 0},
    {FN(GetCurrentResolution), nullptr, "GetCurrentResolution As ResolutionZRK", 0},
    {FN(GetBestResolution), nullptr,
     "GetBestResolution(width As Integer, height As Integer, depth As Integer, safe As Boolean) As "
     "ResolutionZRK",
     0},
    {FN(GetBestResolutionAnyDepth), nullptr,
     "GetBestResolution(width As Integer, height As Integer, safe As Boolean) As ResolutionZRK", 0},
    {FN(GetLargestResolution), nullptr,
     "GetLargestResolution(depth As Integer, safe As Boolean) As ResolutionZRK", 0},
    {FN(GetLargestResolutionAnyDepth), nullptr, "GetLargestResolution(safe As Boolean) As ResolutionZRK", 0},
    {FN(SwitchTo), nullptr,
     "SwitchTo(width As Integer, height As Integer, depth As Integer, safe As Boolean) As Boolean", 0},
    // Depth changes on their own have no service here.
    {FN(AlwaysFalse), nullptr, "CanDepth(depth As Integer) As Boolean", 0},
    {FN(AlwaysFalse), nullptr, "SetDepth(depth As Integer) As Boolean", 0},
    {FN(FadeGamma), nullptr, "FadeGamma(intensity As Integer, col As Color)", 0},
    {FN(FadeGammaTo), nullptr, "FadeGammaTo(intensity As Integer, col As Color, ticks As Integer)", 0},
    {FN(GetNativeGamma), FN(SetNativeGamma), "NativeGamma as memoryblock", 0},
    {FN(Update), nullptr, "Update", 0},
};

// The size given here reserves a DisplayFields block for each instance. The record stays writable
// and is shared with DisplayFieldsOf, which locates that block through it.
REALclassDefinition gDisplayClass =
    ClassRecord("DisplayZRK", sizeof(DisplayFields), kDisplayProperties, kDisplayMethods)
        .Constructor(FN(Construct))
        .Destructor(FN(Destruct));

}  // namespace

// The class record is private to this file, so other files reach the block through this function.
DisplayFields *DisplayFieldsOf(REALobject instance) {
    return InstanceData<DisplayFields>(gDisplayClass, instance);
}

// The host is handed the record's address, which stays valid because the record has static
// storage.
void RegisterDisplayClass() { PluginRegisterClass(&gDisplayClass); }
