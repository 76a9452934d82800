// Every shipped library swept: each runs against its test build, with fakes in its system table
// wherever a call would block by design, switch the real display or leave the machine.
#include "sweep/sweep.h"

#include "shipped_plugins.h"
#include "testing.h"

#include "../../display/system.h"
#include "../../lookup/system.h"
#include "../../menus/system.h"
#include "../../utilities/system.h"

#include <cstdio>
#include <map>

namespace {

// A clock that runs 2^24 ms on at each reading, so timed loops (fades, delays) end in a few
// hundred passes whatever duration they were given.
DWORD fakeTicks = 0;
DWORD WINAPI FastClock() { return fakeTicks += 1u << 24; }
void WINAPI NoSleep(DWORD) {}
LONG WINAPI RefuseDisplayChange(DEVMODEA *, DWORD) { return DISP_CHANGE_FAILED; }
LONG WINAPI AcceptDisplayChange(DEVMODEA *, DWORD) { return DISP_CHANGE_SUCCESSFUL; }
int WINAPI PressOK(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
// Every other look-up fails; the others answer with two aliases and two addresses.
hostent *Answer() {
    static int calls = 0;
    static char name[] = "host.zrk.test", alias1[] = "alias-one.zrk.test", alias2[] = "a2";
    static char *aliases[] = {alias1, alias2, nullptr};
    static char address1[4] = {127, 0, 0, 1}, address2[4] = {127, 0, 0, 2};
    static char *addresses[] = {address1, address2, nullptr};
    static hostent answer = {name, aliases, AF_INET, 4, addresses};
    return ++calls % 2 ? &answer : nullptr;
}
hostent *WINAPI FakeHostByName(const char *) { return Answer(); }
hostent *WINAPI FakeHostByAddress(const char *, int, int) { return Answer(); }

// Installs the fakes of one library; lists what is left out and why.
typedef void (*Prepare)(zrk::Plugin *p, zrk::Sweep &s);

void PrepareDisplay(zrk::Plugin *p, zrk::Sweep &) {
    DisplaySystem *t = p->Table<DisplaySystem>();
    t->getTickCount = FastClock;
    // Never a real switch: every change, test or not, is answered here.
    t->changeDisplaySettingsA = AcceptDisplayChange;
    (void)RefuseDisplayChange;
}

void PrepareMain(zrk::Plugin *p, zrk::Sweep &) {
    UtilitiesSystem *t = p->Table<UtilitiesSystem>();
    t->getTickCount = FastClock;
    t->sleep = NoSleep;
}

void PrepareMenus(zrk::Plugin *p, zrk::Sweep &) { p->Table<MenusSystem>()->messageBoxA = PressOK; }

void PrepareLookup(zrk::Plugin *p, zrk::Sweep &) {
    // Any name but localhost would be asked of a name server off this machine.
    LookupSystem *t = p->Table<LookupSystem>();
    t->gethostbyname = FakeHostByName;
    t->gethostbyaddr = FakeHostByAddress;
}

// The libraries that need fakes; every other one is swept as it is.
const std::map<std::string, Prepare> kPreparations = {
    {"ZRKResPlugin", PrepareDisplay},
    {"ZRKMainPlugin", PrepareMain},
    {"ZRKLookupPlugin", PrepareLookup},
    {"ZRKMenuPlugin", PrepareMenus},
};

class LibrarySweep : public ::testing::TestWithParam<std::string> {};

TEST_P(LibrarySweep, NoCrashLeakOrViolation) {
    const std::string &name = GetParam();
    // Standard input at its end and standard output into nothing: reads return at once and
    // writes do not flood the test log.
    HANDLE readEnd, writeEnd;
    CreatePipe(&readEnd, &writeEnd, nullptr, 0);
    CloseHandle(writeEnd);
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE oldIn = GetStdHandle(STD_INPUT_HANDLE), oldOut = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, readEnd);
    SetStdHandle(STD_OUTPUT_HANDLE, nul);

    zrk::TempFolder folder("sweep-" + name);
    {
        zrk::Host host;
        zrk::Plugin *p = host.Load(zrk::TestPluginPath(name));
        ASSERT_NE(p, nullptr) << host.Error();
        zrk::Sweep sweep(host, p, folder.path());
        auto prepare = kPreparations.find(name);
        if (prepare != kPreparations.end()) prepare->second(p, sweep);
        sweep.Run();
        const zrk::SweepStats &st = sweep.Stats();
        std::printf("[ sweep    ] %s: %d functions, %ld argument combinations, %ld calls\n", name.c_str(),
                    st.functions, st.combinations, st.calls);
        for (const auto &e : sweep.exclusions)
            std::printf("[ excluded ] %s: %s\n", e.first.c_str(), e.second.c_str());
        for (const std::string &s : st.problems) ADD_FAILURE() << s;
        EXPECT_GT(st.functions, 0);
        EXPECT_EQ(host.LiveCount(), 0u) << host.LiveSince(0);
    }
    SetStdHandle(STD_INPUT_HANDLE, oldIn);
    SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
    CloseHandle(readEnd);
    CloseHandle(nul);
}

std::string ParamName(const ::testing::TestParamInfo<std::string> &info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(All, LibrarySweep,
                         ::testing::ValuesIn(std::vector<std::string>{ZRK_SHIPPED_PLUGINS}), ParamName);

}  // namespace
