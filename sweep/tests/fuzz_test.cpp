// Seeded random inputs: the two style-run layouts against texts of every length, and random
// operation sequences on the two streams, all under guard pages. A failure names its seed;
// ZRK_FUZZ_SEED=n replays from that seed.
#include "sweep/sweep.h"

#include "testing.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

uint32_t BaseSeed() {
    const char *env = getenv("ZRK_FUZZ_SEED");
    return env ? uint32_t(strtoul(env, nullptr, 0)) : 20261222u;
}

struct Rng {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
};

// Style data that is mostly well formed, so the decoders get past their first checks.
std::string MacStyles(Rng &r, size_t textLength) {
    uint32_t n = r.Below(8) == 0 ? r.Next() & 0xFFFF : r.Below(12);
    std::string s;
    s += char(n >> 8);
    s += char(n);
    size_t elements = r.Below(4) == 0 ? r.Below(14) : n;
    int32_t start = 0;
    for (size_t i = 0; i < elements; i++) {
        int32_t offset = r.Below(6) == 0 ? int32_t(r.Next()) : start;
        start += int32_t(r.Below(uint32_t(textLength / 4 + 3)));
        for (int b = 3; b >= 0; b--) s += char(uint32_t(offset) >> (8 * b));
        for (int b = 0; b < 16; b++) s += char(r.Next());
    }
    s.resize(r.Below(5) == 0 ? r.Below(uint32_t(s.size() + 1)) : s.size());  // cut anywhere
    return s;
}

std::string WinStyles(Rng &r, size_t textLength) {
    std::string s;
    size_t records = r.Below(uint32_t(textLength + 4));
    for (size_t i = 0; i < records; i++) {
        uint8_t flags = uint8_t(r.Next());
        s += char(flags);
        if (flags & 0x08) {
            uint8_t len = uint8_t(r.Below(4) == 0 ? r.Next() : r.Below(12));
            s += char(len);
            for (uint8_t k = 0; k < len && r.Below(20); k++) s += char('A' + r.Below(26));
        }
        if (flags & 0x10)
            for (int k = 0; k < 3; k++) s += char(r.Next());
        s += char(r.Next());
    }
    s.resize(r.Below(5) == 0 ? r.Below(uint32_t(s.size() + 1)) : s.size());
    return s;
}

// Reads every property of a run; each reference read is released.
void ReadAll(zrk::Host &host, REALobject o) {
    const zrk::ClassInfo *cls = host.ClassOf(o);
    for (const zrk::PropertyInfo &p : cls->properties) {
        if (p.type == "String" || p.type == "Folderitem") {
            host.Release(host.GetObject(o, p.name));
        } else if (p.type == "Boolean") {
            host.GetBool(o, p.name);
        } else if (p.type == "Double") {
            host.GetDouble(o, p.name);
        } else {
            host.GetInt(o, p.name);
        }
    }
}

class StyleFuzz : public zrk::PluginTest {
protected:
    StyleFuzz() : PluginTest("ZRKMainPlugin") {}
};

TEST_F(StyleFuzz, BothLayoutsAgainstTextsOfEveryLength) {
    host().SetGuarded(true);
    const uint32_t base = BaseSeed();
    const char *const decls[2] = {
        "DecompileMacStyleDataZRK(text as string, styles as string) as StyleDataListZRK",
        "DecompileWinStyleDataZRK(text as string, styles as string) as StyleDataListZRK"};
    const char *inputsEnv = getenv("ZRK_FUZZ_INPUTS");
    const int kInputs = inputsEnv ? atoi(inputsEnv) : 12000;
    for (int i = 0; i < kInputs; i++) {
        Rng r{base + uint32_t(i) * 2654435761u + 7};
        size_t textLength = size_t(i % 301);
        std::string text;
        for (size_t k = 0; k < textLength; k++) text += char(r.Next());
        int layout = i % 2;
        std::string styles = layout ? WinStyles(r, textLength) : MacStyles(r, textLength);
        SCOPED_TRACE("seed " + std::to_string(base) + " input " + std::to_string(i));
        zrk::SetCurrentCall("style fuzz seed " + std::to_string(base) + " input " + std::to_string(i));
        uint64_t mark = host().Mark();
        REALstring t = text.empty() && r.Below(2) ? nullptr : host().NewString(text, kEncodingRaw);
        REALstring s = styles.empty() && r.Below(2) ? nullptr : host().NewString(styles, kEncodingRaw);
        REALobject list = host().CallGlobal<REALobject>(decls[layout], t, s);
        host().Release(t);
        host().Release(s);
        if (list) {
            int32_t count = host().GetInt(list, "Count");
            ASSERT_GT(count, 0);
            ASSERT_LE(count, 65535);
            // Both ends of the list, just past them, and one run in between.
            for (int32_t k : {0, 1, 1 + int32_t(r.Below(uint32_t(count))), count, count + 1}) {
                REALobject run =
                    host().CallMethod<REALobject>(list, "Style(index as integer) as StyleDataZRK", k);
                ASSERT_EQ(run != nullptr, k >= 1 && k <= count);
                if (run) ReadAll(host(), run);
                host().Release(run);
            }
            host().Release(list);
        }
        ASSERT_EQ(host().LiveSince(mark), "");
        ASSERT_TRUE(host().violations.empty()) << host().violations.front();
    }
    host().SetGuarded(false);
}

TEST(StreamFuzz, RandomOperationSequences) {
    struct Row {
        const char *library, *cls;
        int sequences, length;
    } rows[] = {
        {"ZRKRamStreamPlugin", "RamStreamZRK", 600, 40},
        {"ZRKLargeStreamPlugin", "LargeBinaryStreamZRK", 300, 40},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.cls);
        zrk::TempFolder folder(std::string("fuzz-") + row.library);
        {
            zrk::Host host;
            zrk::Plugin *p = host.Load(zrk::TestPluginPath(row.library));
            ASSERT_NE(p, nullptr) << host.Error();
            zrk::Sweep sweep(host, p, folder.path());
            long calls = sweep.FuzzSequences(row.cls, BaseSeed(), row.sequences, row.length);
            std::printf("[ fuzz     ] %s: %d sequences, %ld calls, seed %u\n", row.cls, row.sequences, calls,
                        BaseSeed());
            for (const std::string &s : sweep.Stats().problems) ADD_FAILURE() << s;
            EXPECT_GT(calls, row.sequences);
        }
    }
}

// The methods each step of the seeded sequences called, by sequence.
class StepsSeen : public zrk::SweepObserver {
public:
    void Started(const zrk::Case &c) override {
        if (c.sequence) steps[c.index].push_back(c.steps.back().member->label);
    }
    std::map<long, std::vector<std::string>> steps;
};

// Every seed and sequence number starts the generator from a state that moves: the steps call
// more than one method. Among the rows, the seeds whose first or second sequence would start from
// the zero state, where the generator stays.
TEST(StreamFuzz, EverySequenceCallsMoreThanOneMethod) {
    const uint32_t kSeeds[] = {4294967295u, 1640531526u, 0u, 1u, 20261222u};
    zrk::TempFolder folder("fuzz-seeds");
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE(seed);
        zrk::Host host;
        zrk::Plugin *p = host.Load(zrk::TestPluginPath("ZRKRamStreamPlugin"));
        ASSERT_NE(p, nullptr) << host.Error();
        StepsSeen seen;
        {
            zrk::Sweep sweep(host, p, folder.path());
            sweep.observer = &seen;
            EXPECT_EQ(sweep.FuzzSequences("RamStreamZRK", seed, 2, 16), 32);
            for (const std::string &s : sweep.Stats().problems) ADD_FAILURE() << s;
        }
        ASSERT_EQ(seen.steps.size(), 2u);
        for (const auto &sequence : seen.steps) {
            SCOPED_TRACE("sequence " + std::to_string(sequence.first));
            const std::vector<std::string> &labels = sequence.second;
            ASSERT_EQ(labels.size(), 16u);
            std::set<std::string> methods(labels.begin(), labels.end());
            EXPECT_GT(methods.size(), 1u) << "every step called " << labels.front();
        }
    }
}

}  // namespace
