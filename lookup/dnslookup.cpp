// DNSLookupZRK: a copy of one name service answer (name, aliases, address type, addresses).
#include "dnslookup.h"
#include "records.h"

#include <climits>
#include <cstring>

namespace {

struct DNSLookupFields {
    REALstring name;
    REALstring *aliasTable;
    int32_t aliasCount;
    int32_t addressType;
    REALstring address;
    REALstring *addressTable;
    int32_t addressesCount;
    // The counts above have standard setters, so a script may change them. The tables are read
    // and released only up to these, the numbers of entries the look-up really stored.
    int32_t storedAliases;
    int32_t storedAddresses;
};

static_assert(offsetof(DNSLookupFields, aliasCount) == 8, "AliasCount is the third word");
static_assert(offsetof(DNSLookupFields, address) == 16, "Address is the fifth word");
static_assert(offsetof(DNSLookupFields, addressesCount) == 24, "AddressesCount is the seventh word");

DNSLookupFields *Fields(REALobject instance) {
    return InstanceData<DNSLookupFields>(gDNSLookupClass, instance);
}

// Ten spare zero bytes behind the entries keep entry 0 of an empty table readable as nil.
const size_t kTableSpare = 10;
const size_t kMaxTableEntries = (INT32_MAX - kTableSpare) / sizeof(REALstring);

REALstring TableEntry(const REALstring *table, int32_t stored, int32_t index) {
    if (!table || index < 0 || index >= stored) return nullptr;
    REALstring entry = table[index];
    if (entry) REALLockString(entry);
    return entry;
}

void FreeTable(REALstring *&table, int32_t &stored) {
    if (table) {
        for (int32_t i = 0; i < stored; i++)
            if (table[i]) REALUnlockString(table[i]);
        GlobalFree(table);
        table = nullptr;
    }
    stored = 0;
}

REALstring Addresses(REALobject instance, int32_t index) {
    if (!instance) return nullptr;
    DNSLookupFields *f = Fields(instance);
    return TableEntry(f->addressTable, f->storedAddresses, index);
}

REALstring Aliases(REALobject instance, int32_t index) {
    if (!instance) return nullptr;
    DNSLookupFields *f = Fields(instance);
    return TableEntry(f->aliasTable, f->storedAliases, index);
}

// Also the destructor: a second call, or the destructor after Close, finds nothing to release.
void Close(REALobject instance) {
    if (!instance) return;
    DNSLookupFields *f = Fields(instance);
    DropString(f->name);
    DropString(f->address);
    FreeTable(f->aliasTable, f->storedAliases);
    f->aliasCount = 0;
    FreeTable(f->addressTable, f->storedAddresses);
    f->addressesCount = 0;
}

const REALproperty kDNSLookupProperties[] = {
    StandardProperty("Name", "String", offsetof(DNSLookupFields, name)),
    StandardProperty("AliasCount", "Integer", offsetof(DNSLookupFields, aliasCount)),
    StandardProperty("AddressType", "Integer", offsetof(DNSLookupFields, addressType)),
    StandardProperty("Address", "String", offsetof(DNSLookupFields, address)),
    StandardProperty("AddressesCount", "Integer", offsetof(DNSLookupFields, addressesCount)),
};

const REALmethodDefinition kDNSLookupMethods[] = {
    {FN(Addresses), nullptr, "Addresses(index as integer) as string", 0},
    {FN(Aliases), nullptr, "Aliases(index as integer) as string", 0},
    {FN(Close), nullptr, "Close", 0},
};

// Entries of a null-terminated list; a missing list has none.
size_t CountEntries(char *const *list) {
    size_t n = 0;
    if (list)
        while (list[n]) n++;
    return n;
}

REALstring TextString(const char *text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX)) return nullptr;
    return StringFromBytes(text, int32_t(length), kEncodingUTF8);
}

// A new table with one string per list entry; null (and `stored` untouched) when it cannot be
// allocated.
template <class MakeString>
REALstring *TableFromList(char *const *list, int32_t &stored, MakeString makeString) {
    size_t n = CountEntries(list);
    if (n > kMaxTableEntries) return nullptr;
    REALstring *table =
        static_cast<REALstring *>(GlobalAlloc(GMEM_ZEROINIT, n * sizeof(REALstring) + kTableSpare));
    if (!table) return nullptr;
    for (size_t i = 0; i < n; i++) table[i] = makeString(list[i]);
    stored = int32_t(n);
    return table;
}

}  // namespace

REALclassDefinition gDNSLookupClass =
    ClassRecord("DNSLookupZRK", sizeof(DNSLookupFields), kDNSLookupProperties, kDNSLookupMethods)
        .Destructor(FN(Close));

REALobject DNSLookupFromAnswer(const hostent *answer) {
    if (!answer) return nullptr;
    REALobject instance = PluginNewInstance(gDNSLookupClass.name);
    if (!instance) return nullptr;
    DNSLookupFields *f = Fields(instance);
    f->addressType = answer->h_addrtype;  // the 16-bit family, sign-extended
    f->name = TextString(answer->h_name);
    f->aliasTable = TableFromList(answer->h_aliases, f->storedAliases, TextString);
    f->aliasCount = f->storedAliases;
    const int32_t length = answer->h_length;
    f->addressTable = TableFromList(answer->h_addr_list, f->storedAddresses, [length](const char *a) {
        return StringFromBytes(a, length, kEncodingRaw);
    });
    f->addressesCount = f->storedAddresses;
    if (f->addressTable && f->addressTable[0]) {
        REALLockString(f->addressTable[0]);
        f->address = f->addressTable[0];
    }
    return instance;
}
