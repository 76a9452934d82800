// Building the registration records: class records sized from their tables, standard-accessor
// properties, the fixed-result functions of records with nothing behind them, global methods.
#pragma once

#include "hostinterface.h"

#include <cstddef>

// A record table and its length, taken from an array; nullptr for a class without one.
template <class T> struct RecordTable {
    constexpr RecordTable(std::nullptr_t) {}
    template <size_t N> constexpr RecordTable(const T (&table)[N]) : records(table), count(uint32_t(N)) {}
    const T *records = nullptr;
    uint32_t count = 0;
};

// A class record: no superclass, constructor or destructor and flags 0 until said otherwise.
// The record itself stays writable (the host writes its data offset into it).
class ClassRecord {
public:
    constexpr ClassRecord(const char *name, uint32_t dataSize, RecordTable<REALproperty> properties,
                          RecordTable<REALmethodDefinition> methods)
        : def_{kInterfaceVersion,
               name,
               nullptr,
               dataSize,
               0,
               nullptr,
               nullptr,
               properties.records,
               properties.count,
               methods.records,
               methods.count,
               {},
               0,
               {}} {}
    constexpr ClassRecord &Super(const char *superName) {
        def_.superName = superName;
        return *this;
    }
    constexpr ClassRecord &Constructor(const void *constructor) {
        def_.constructor = constructor;
        return *this;
    }
    constexpr ClassRecord &Destructor(const void *destructor) {
        def_.destructor = destructor;
        return *this;
    }
    constexpr ClassRecord &Flags(uint32_t flags) {
        def_.flags = flags;
        return *this;
    }
    constexpr operator REALclassDefinition() const { return def_; }

private:
    REALclassDefinition def_;
};

// The record that adds methods to a class of the host's own (an extension has no data).
constexpr ClassRecord ExtensionRecord(const char *name, RecordTable<REALmethodDefinition> methods) {
    return ClassRecord(name, 0, nullptr, methods);
}

// A property the host reads straight from the field at `offset` of the instance data block and
// writes there too, or through `setter` (nullptr: scripts cannot write it).
inline REALproperty StandardProperty(const char *name, const char *type, size_t offset,
                                     const void *setter = kStandardAccessor) {
    return {nullptr, name, type, 0, kStandardAccessor, setter, uint32_t(offset), {}};
}
inline REALproperty ReadOnlyProperty(const char *name, const char *type, size_t offset) {
    return StandardProperty(name, type, offset, nullptr);
}
// A property computed by functions; without a setter scripts cannot write it.
inline REALproperty ComputedProperty(const char *name, const char *type, const void *getter,
                                     const void *setter = nullptr) {
    return {nullptr, name, type, 0, getter, setter, 0, {}};
}
// The same property shown in the named group, or carrying the given flag word.
inline REALproperty InGroup(const char *group, REALproperty property) {
    property.group = group;
    return property;
}
inline REALproperty WithFlags(uint32_t flags, REALproperty property) {
    property.flags = flags;
    return property;
}

// Registers global methods in the order of their table.
template <size_t N> void RegisterGlobals(const REALmethodDefinition (&globals)[N]) {
    for (const REALmethodDefinition &global : globals) PluginRegisterMethod(&global);
}

// Fixed results for records with nothing behind them. Arguments after the instance are never
// looked at; the caller pops them (cdecl), so these serve every parameter list.
inline void Nothing(REALobject) {}
inline bool AlwaysTrue(REALobject) { return true; }
inline bool AlwaysFalse(REALobject) { return false; }
inline int32_t Zero(REALobject) { return 0; }
inline int32_t MinusOne(REALobject) { return -1; }
inline REALstring NoString(REALobject) { return nullptr; }
inline REALobject NoObject(REALobject) { return nullptr; }
