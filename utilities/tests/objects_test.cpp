// Instances by class name, record addresses, reference counts by host version, fixed routines.
#include "fixture.h"

#include <cmath>
#include <limits>

namespace {

class ObjectsTest : public MainTest {};

const char *const kNewInstance = "NewInstanceZRK(ClassName as string) as object";
const char *const kObjectAddress = "GetObjectMemoryAddressZRK(o as object) as integer";
const char *const kStringAddress = "GetStringMemoryAddressZRK(s as string) as integer";
const char *const kObjectCount = "GetObjectLockCountZRK(o as object) as integer";
const char *const kStringCount = "GetStringLockCountZRK(s as string) as integer";

int32_t AddressOf(const void *p) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(p))); }

TEST_F(ObjectsTest, NewInstanceMakesTheNamedClass) {
    REALobject o = Keep(Global<REALobject>(kNewInstance, Str("StyleDataZRK")));
    ASSERT_NE(nullptr, o);
    EXPECT_EQ("StyleDataZRK", host().ClassOf(o)->name);
    EXPECT_EQ(1, host().RefCount(o));
    EXPECT_EQ(nullptr, Global<REALobject>(kNewInstance, Str("NoSuchClassZRK")));
    EXPECT_EQ(nullptr, Global<REALobject>(kNewInstance, nullptr));
}

TEST_F(ObjectsTest, AddressesAreTheRecordAddresses) {
    REALobject o = Keep(host().NewInstance("StyleDataZRK"));
    REALstring s = Str("x");
    EXPECT_EQ(AddressOf(o), Global<int32_t>(kObjectAddress, o));
    EXPECT_EQ(AddressOf(o), host().CallExtension<int32_t>("object", o, "MemoryAddressZRK as Integer"));
    EXPECT_EQ(AddressOf(s), Global<int32_t>(kStringAddress, s));
    EXPECT_EQ(0, Global<int32_t>(kObjectAddress, nullptr));
    EXPECT_EQ(0, Global<int32_t>(kStringAddress, nullptr));
}

TEST_F(ObjectsTest, StringLockCountIsReferencesMinusOne) {
    REALstring s = Str("abc");
    EXPECT_EQ(0, Global<int32_t>(kStringCount, s));
    host().Lock(s);
    host().Lock(s);
    EXPECT_EQ(2, Global<int32_t>(kStringCount, s));
    host().Release(s);
    host().Release(s);
    EXPECT_EQ(0, Global<int32_t>(kStringCount, nullptr));
}

// The count's place in the record moves with the host version; the emulator writes it where the
// version says, so a wrong place reads another word.
TEST_F(ObjectsTest, ObjectLockCountFollowsTheHostVersion) {
    struct Row {
        const char *name;
        double version;
    } rows[] = {
        {"4.5: byte 0", 4.5},  {"not a number: byte 0", std::numeric_limits<double>::quiet_NaN()},
        {"5.0: byte 16", 5.0}, {"5.3: byte 16", 5.3},
        {"5.4: byte 12", 5.4}, {"2006: byte 12", 2006.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        host().SetVersion(row.version);
        Reload();
        REALobject o = host().NewInstance("StyleDataZRK");
        ASSERT_NE(nullptr, o);
        host().Lock(o);
        host().Lock(o);
        EXPECT_EQ(2, Global<int32_t>(kObjectCount, o));
        EXPECT_EQ(2, host().CallExtension<int32_t>("object", o, "ReferenceCountZRK as Integer"));
        host().Release(o);
        EXPECT_EQ(1, Global<int32_t>(kObjectCount, o));
        host().Release(o);
        host().Release(o);
        EXPECT_EQ(0, Global<int32_t>(kObjectCount, nullptr));
    }
}

TEST_F(ObjectsTest, FixedRoutinesStayPutAndAnswerAsDescribed) {
    const int32_t in = Global<int32_t>("ReturnInPtrZRK as Integer");
    const int32_t out = Global<int32_t>("ReturnOutPtrZRK as Integer");
    const int32_t err = Global<int32_t>("ReturnErrPtrZRK as Integer");
    ASSERT_NE(0, in);
    ASSERT_NE(0, out);
    ASSERT_NE(0, err);
    EXPECT_NE(out, err);
    EXPECT_NE(in, out);
    EXPECT_EQ(in, Global<int32_t>("ReturnInPtrZRK as Integer"));
    EXPECT_EQ(out, Global<int32_t>("ReturnOutPtrZRK as Integer"));
    EXPECT_EQ(err, Global<int32_t>("ReturnErrPtrZRK as Integer"));

    auto routine = [](int32_t address) {
        return reinterpret_cast<const void *>(uintptr_t(uint32_t(address)));
    };
    EXPECT_EQ(0, host().Call<int32_t>(routine(in), 1, 2, 3));
    EXPECT_EQ(3, host().Call<int32_t>(routine(out), 1, 2, 3));
    EXPECT_EQ(-9, host().Call<int32_t>(routine(err), 7, 8, -9));
}

}  // namespace
