// KeyCodesZRK: the keyboard layout's name, characters and virtual-key codes, keys held down now.
#include "system.h"
#include "utilities.h"

#include <cstddef>
#include <cstring>

namespace {

struct KeyCodesData {
    int32_t lastError;
    int32_t state;  // the script's own; never written here
};

KeyCodesData *Fields(REALobject instance) { return InstanceData<KeyCodesData>(gKeyCodesClass, instance); }

void KeyCodesConstructor(REALobject instance) { Fields(instance)->lastError = GetKeyboardLayout(0) ? 0 : -1; }

REALstring LayoutName(REALobject) {
    char name[KL_NAMELENGTH] = {};
    if (!GetKeyboardLayoutNameA(name)) return nullptr;
    return StringFromBytes(name, int32_t(strnlen(name, sizeof name)), kEncodingMacRoman);
}

// The virtual-key code of the key that types the character, without the shift state; 255 when
// no key of the layout types it.
uint32_t KeyOfCharacter(int32_t ascii) { return uint32_t(VkKeyScanA(CHAR(uint32_t(ascii) & 0xFFu))) & 0xFFu; }

bool KeyIsDown(int32_t keycode) {
    return (uint32_t(uint16_t(gSystem.getAsyncKeyState(keycode))) & 0x8000u) != 0;
}

void Update(REALobject instance) { Fields(instance)->lastError = 0; }

int32_t AsciiToKeyCode(REALobject, int32_t ascii) { return int32_t(KeyOfCharacter(ascii)); }

// Letter keys give upper-case letters; keys without a character give 0.
int32_t KeyCodeToAscii(REALobject, int32_t keycode) {
    return int32_t(MapVirtualKeyA(uint32_t(keycode), MAPVK_VK_TO_CHAR) & 0xFFu);
}

bool TestForKeyDown(REALobject, int32_t keycode) { return KeyIsDown(keycode); }

bool TestForAsciiKeyDown(REALobject, int32_t ascii) { return KeyIsDown(int32_t(KeyOfCharacter(ascii))); }

const REALproperty kKeyCodesProperties[] = {
    ComputedProperty("Name", "String", FN(LayoutName)),
    StandardProperty("State", "Integer", offsetof(KeyCodesData, state)),
    StandardProperty("LastError", "Integer", offsetof(KeyCodesData, lastError)),
};

const REALmethodDefinition kKeyCodesMethods[] = {
    {FN(Update), nullptr, "Update", 0},
    {FN(AsciiToKeyCode), nullptr, "AsciiToKeyCode(ascii as integer) as integer", 0},
    {FN(KeyCodeToAscii), nullptr, "KeyCodeToAscii(keycode as integer) as integer", 0},
    {FN(KeyCodeToAscii), nullptr, "KeyCodeToAsciiWithSecondKeyCode(keycode as integer) as integer", 0},
    {FN(TestForKeyDown), nullptr, "TestForKeyDown(keycode as integer) as boolean", 0},
    {FN(TestForAsciiKeyDown), nullptr, "TestForAsciiKeyDown(ascii as integer) as boolean", 0},
};

}  // namespace

REALclassDefinition gKeyCodesClass =
    ClassRecord("KeyCodesZRK", sizeof(KeyCodesData), kKeyCodesProperties, kKeyCodesMethods)
        .Constructor(FN(KeyCodesConstructor))
        .Destructor(FN(Nothing));
