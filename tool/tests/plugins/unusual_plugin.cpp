// A plug-in whose declarations zrkhost must report faithfully and find fault with: non-ASCII
// names in UTF-8 and in other encodings, quotes and control characters, a declaration that cannot
// be read, names registered twice. ZRK_VARIANT 1 changes one declaration, 2 adds one.
#include "hostinterface.h"

namespace {

// Stands in as the body of every method registered here; what differs between entries is the
// declaration text, so StableZRK(1) gives 0.
int32_t Zero() { return 0; }

struct Fields {
    int32_t size;
};

// Both entries name Size at the same offset; the second has no setter and so is read-only, which
// makes the pair a duplicate for the check to report.
const REALproperty kUnusualProperties[] = {
    {nullptr, "Size", "Integer", 0, kStandardAccessor, kStandardAccessor, offsetof(Fields, size), {}},
    {nullptr, "Size", "Integer", 0, kStandardAccessor, nullptr, offsetof(Fields, size), {}},
};

// The literal is split before the e because a hex escape takes in every hex digit that follows:
// \x9Fe would be one escape.
const REALmethodDefinition kUnusualMethods[] = {
    {FN(Zero), nullptr,
     "Gr\xC3\xB6\xC3\x9F"
     "e as Integer",
     0},
};

// Not const, because the host writes the data offset into the record. The counts 2 and 1 are
// written by hand and must match the two arrays above.
REALclassDefinition gUnusualClass = {kInterfaceVersion,
                                     "UnusualZRK",
                                     nullptr,
                                     sizeof(Fields),
                                     0,
                                     nullptr,
                                     nullptr,
                                     kUnusualProperties,
                                     2,
                                     kUnusualMethods,
                                     1,
                                     {},
                                     0,
                                     {}};

// \xE9 alone and \xC3 before Z are not valid UTF-8. The first and third TwiceZRK clash, as case
// and parameter names don't count; the String one is an overload.
const REALmethodDefinition kGlobals[] = {
    {FN(Zero), nullptr, "Caf\xC3\xA9ZRK(na\xC3\xAFve as String) as String", 0},
    {FN(Zero), nullptr, "Caf\xE9LatinZRK as Integer", 0},
    {FN(Zero), nullptr, "Smile\xF0\x9F\x98\x80ZRK as Integer", 0},
    {FN(Zero), nullptr, "Odd\"Quote\\Back\tTab\x7FZRK as Integer", 0},
    {FN(Zero), nullptr, "Cut\xC3ZRK as Integer", 0},
    {FN(Zero), nullptr, "BrokenZRK(x as", 0},
    {FN(Zero), nullptr, "TwiceZRK(a as Integer)", 0},
    {FN(Zero), nullptr, "TwiceZRK(a as String)", 0},
    {FN(Zero), nullptr, "twicezrk(b as integer)", 0},
#if ZRK_VARIANT == 1
    {FN(Zero), nullptr, "StableZRK(a as Integer, b as Integer) as Integer", 0},
#else
    {FN(Zero), nullptr, "StableZRK(a as Integer) as Integer", 0},
#endif
#if ZRK_VARIANT == 2
    {FN(Zero), nullptr, "AddedZRK as Boolean", 0},
#endif
};

}  // namespace

void RegisterLibrary() {
    PluginRegisterClass(&gUnusualClass);
    // Bound by reference, so the address passed is that of the static array element, not of a loop
    // copy.
    for (const REALmethodDefinition &m : kGlobals) PluginRegisterMethod(&m);
}

void *LibrarySystemTable() { return nullptr; }
