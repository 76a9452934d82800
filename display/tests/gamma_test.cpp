// Gamma: immediate and timed fades, the fade back when the display goes, and the raw ramp blocks.
#include "fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Computes the word a ramp entry should hold from its channel (0 red, 1 green, 2 blue) and the
// native word at the same place.
typedef std::function<WORD(int channel, WORD native)> Expected;

class GammaTest : public DisplayTest {
protected:
    REALobject Display() { return DisplayWith({{640, 480, 32, 60}}); }

    // Stops at the first wrong entry, so a broken ramp gives one readable failure instead of up to
    // 768. The native argument must be the ramp the library worked from, which is the identity
    // ramp when the device could not be read.
    void ExpectRamp(const fake::Ramp &ramp, const Expected &expected,
                    const fake::Ramp &native = fake::NativeRamp()) {
        for (int i = 0; i < 768; i++) {
            WORD want = expected(i / 256, native[size_t(i)]);
            if (ramp[size_t(i)] == want) continue;
            ADD_FAILURE() << "ramp entry " << i << ": " << ramp[size_t(i)] << " instead of " << want;
            return;
        }
    }

    void ExpectGamma(REALobject display, int32_t intensity, uint32_t colour) {
        EXPECT_EQ(intensity, host().GetInt(display, "GammaIntensity"));
        // GetInt yields a signed value, so colours with the top bit set are compared as negative
        // numbers on both sides.
        EXPECT_EQ(int32_t(colour), host().GetInt(display, "GammaColor"));
    }

    // A block holding `fractions` at its start, padded with `size` bytes in all.
    REALmemoryBlock Block(const std::vector<float> &fractions, int size = 3072) {
        REALmemoryBlock block = host().NewMemoryBlock(size);
        // Copies no more than the block can hold. With 768 floats and a size of 3071, the last
        // float loses its final byte.
        size_t bytes = std::min(fractions.size() * sizeof(float), size_t(size));
        // An empty vector may give a null data(), which must not be passed to memcpy even for zero
        // bytes.
        if (bytes) std::memcpy(host().BlockData(block), fractions.data(), bytes);
        return block;
    }
};

// At intensity 500 the native word is halved and a full colour channel adds 32768. The first red
// entry, native word 5, becomes 2 + 32768 = 32770. Out-of-range intensities are published as
// clamped, while the colour is published as passed, high bits included, except at full intensity,
// where it reads 0.
TEST_F(GammaTest, FadeGammaBlendsTheNativeRampWithAColour) {
    struct Row {
        const char *name;
        int32_t intensity;
        uint32_t colour;
        Expected expected;
        int32_t published;
        uint32_t publishedColour;
    } rows[] = {
        {"full intensity gives the native ramp", 1000, 0x123456, [](int, WORD n) { return n; }, 1000, 0},
        {"black", 0, 0x000000, [](int, WORD) { return WORD(0); }, 0, 0},
        {"white", 0, 0xFFFFFF, [](int, WORD) { return WORD(65535); }, 0, 0xFFFFFF},
        {"half way to red", 500, 0xFF0000, [](int c, WORD n) { return WORD(c == 0 ? n / 2 + 32768 : n / 2); },
         500, 0xFF0000},
        {"above 1000 acts as 1000", 1500, 0x00FF00, [](int, WORD n) { return n; }, 1000, 0},
        {"below 0 acts as 0", -20, 0x0000FF, [](int c, WORD) { return WORD(c == 2 ? 65535 : 0); }, 0,
         0x0000FF},
        // Red is the value shifted with its sign: high bits make it negative or beyond full scale.
        {"high bits set", 0, 0xFF00FF00u, [](int c, WORD) { return WORD(c == 1 ? 65535 : 0); }, 0,
         0xFF00FF00u},
        {"red above 255", 0, 0x01000000u, [](int c, WORD) { return WORD(c == 0 ? 65535 : 0); }, 0,
         0x01000000u},
    };
    // All rows share one display and nothing is reset between them. A row therefore passes only if
    // the blend starts from the native ramp and not from the ramp the previous row left on the
    // device.
    Held display(host(), Display());
    ASSERT_TRUE(display);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int writes = fake.gammaWrites;
        host().CallMethod<void>(display.get(), kFadeGamma, row.intensity, row.colour);
        EXPECT_EQ(writes + 1, fake.gammaWrites);
        ExpectRamp(fake.lastWritten, row.expected);
        ExpectGamma(display.get(), row.published, row.publishedColour);
    }
    EXPECT_EQ(0, fake.hides) << "an immediate fade touched the cursor";
    EXPECT_EQ(0, host().yieldCount);
    // Back to full intensity, so that dropping the display has nothing to fade back.
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(1000), uint32_t(0));
}

TEST_F(GammaTest, UnreadableDeviceRampIsTakenAsIdentity) {
    fake.gammaReadable = false;
    Held display(host(), Display());
    ASSERT_TRUE(display);
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(1000), uint32_t(0));
    // The fake fills the buffer with 0xAB bytes before it reports failure, so this also shows that
    // the contents of a failed read are discarded.
    EXPECT_EQ(fake::IdentityRamp(), fake.lastWritten);
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(500), uint32_t(0));
    ExpectRamp(
        fake.lastWritten, [](int, WORD n) { return WORD(n / 2); }, fake::IdentityRamp());

    // The device is still unreadable here, so the block getter has to use the identity ramp as
    // well.
    Held block(host(), host().CallMethod<REALobject>(display.get(), kNativeGamma));
    ExpectRampBlock(host(), block.get(), fake::IdentityRamp());
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(1000), uint32_t(0));
}

TEST_F(GammaTest, RampTheDeviceRefusesStillChangesThePublishedState) {
    fake.gammaWritable = false;
    Held display(host(), Display());
    ASSERT_TRUE(display);
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(0), uint32_t(0xFFFFFF));
    // A total of one also shows that getting the display wrote no ramp.
    EXPECT_EQ(1, fake.gammaWrites);
    EXPECT_EQ(fake::NativeRamp(), fake.deviceRamp);
    // The published values follow the request, not the outcome, so a script cannot learn from them
    // that the device refused.
    ExpectGamma(display.get(), 0, 0xFFFFFF);
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(1000), uint32_t(0));
}

TEST_F(GammaTest, NativeGammaReadsThePresentDeviceRamp) {
    Held display(host(), Display());
    ASSERT_TRUE(display);
    Held native(host(), host().CallMethod<REALobject>(display.get(), kNativeGamma));
    ExpectRampBlock(host(), native.get(), fake::NativeRamp());

    // A faded screen reads faded; writing the native block back restores the device, and the
    // display's own state stays as it was.
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(0), uint32_t(0x000000));
    Held faded(host(), host().CallMethod<REALobject>(display.get(), kNativeGamma));
    ASSERT_TRUE(faded);
    // Black is word 0 in all entries, and 0.0f is stored as four zero bytes, so the block is zero
    // throughout.
    EXPECT_EQ(std::string(3072, '\0'), host().BlockBytes(faded.get()));
    host().SetComputed(display.get(), kNativeGamma, native.get());
    EXPECT_EQ(fake::NativeRamp(), fake.deviceRamp);
    ExpectGamma(display.get(), 0, 0);
    int writes = fake.gammaWrites;
    // Assigning nil is ignored: nothing is written to the device.
    host().SetComputed(display.get(), kNativeGamma, static_cast<REALobject>(nullptr));
    EXPECT_EQ(writes, fake.gammaWrites);
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(1000), uint32_t(0));
}

// A fraction becomes a word by multiplying by 65536 and dropping the rest, so 0.99 of a step gives
// 0. Full scale would be 65536, one more than a WORD holds, and must be capped at 65535 or it
// would wrap to 0. Negative values and NaN give 0.
TEST_F(GammaTest, NativeGammaConvertsEveryFractionSafely) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char *name;
        float fraction;
        WORD word;
    } rows[] = {
        {"zero", 0.0f, 0},
        {"half", 0.5f, 32768},
        {"one step", 1.0f / 65536, 1},
        {"just under one step", 0.99f / 65536, 0},
        {"top word", 65535.0f / 65536, 65535},
        {"largest fraction below 1", std::nextafter(1.0f, 0.0f), 65535},
        {"full scale", 1.0f, 65535},
        {"above full scale", 2.0f, 65535},
        {"huge", std::numeric_limits<float>::max(), 65535},
        {"infinity", inf, 65535},
        {"negative", -0.25f, 0},
        {"negative zero", -0.0f, 0},
        {"minus infinity", -inf, 0},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
        {"negative NaN", -std::numeric_limits<float>::quiet_NaN(), 0},
        {"denormal", std::numeric_limits<float>::denorm_min(), 0},
    };
    Held display(host(), Display());
    ASSERT_TRUE(display);
    std::vector<float> fractions(768, 0.25f);
    // The cases are spread 37 entries apart among fractions of 0.25. The last of the 16 falls on
    // entry 15 * 37 = 555, well inside the 768.
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); i++) fractions[i * 37] = rows[i].fraction;
    Held block(host(), Block(fractions));
    host().SetComputed(display.get(), kNativeGamma, block.get());
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); i++) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].word, fake.lastWritten[i * 37]);
    }
    // Entries 1 and 767 hold none of the cases. They must show the filler, 0.25 * 65536 = 16384,
    // so an odd neighbour does not disturb the rest of the ramp.
    EXPECT_EQ(16384, fake.lastWritten[1]);
    EXPECT_EQ(16384, fake.lastWritten[767]);
}

TEST_F(GammaTest, NativeGammaNeverReadsPastItsBlock) {
    Held display(host(), Display());
    ASSERT_TRUE(display);
    std::vector<float> half(768, 0.5f);
    // Storage outside any memory block, for the row whose block does not know its size. It is
    // filled with 0.5 so that reading it would produce a visible ramp.
    static float outside[768];
    for (float &f : outside) f = 0.5f;
    struct Row {
        const char *name;
        std::function<REALmemoryBlock()> make;
        bool written;
    } rows[] = {
        {"empty", [&] { return Block({}, 0); }, false},
        {"one byte short", [&] { return Block(half, 3071); }, false},
        {"a single float", [&] { return Block(half, 4); }, false},
        {"unknown size", [&] { return host().BlockOver(outside); }, false},
        {"exactly one ramp", [&] { return Block(half); }, true},
        {"longer than a ramp", [&] { return Block(half, 8192); }, true},
    };
    // Block data ends flush against a page that must not be touched.
    host().SetGuarded(true);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Held block(host(), row.make());
        ASSERT_TRUE(block);
        // Each row starts from the native ramp. Otherwise the 0.5 ramp from an accepted row would
        // still be there when a later one is checked.
        fake.deviceRamp = fake::NativeRamp();
        int writes = fake.gammaWrites;
        host().SetComputed(display.get(), kNativeGamma, block.get());
        EXPECT_EQ(writes + (row.written ? 1 : 0), fake.gammaWrites);
        if (row.written)
            ExpectRamp(fake.deviceRamp, [](int, WORD) { return WORD(32768); });
        else
            EXPECT_EQ(fake::NativeRamp(), fake.deviceRamp);
    }
    host().SetGuarded(false);
}

// The block is large enough and the fade long enough to have a visible effect on a live display,
// so the zero counts show that the calls were dropped because the object is unattached.
TEST_F(GammaTest, UnattachedDisplayIgnoresEveryGammaCall) {
    Held display(host(), host().NewInstance("DisplayZRK"));
    ASSERT_TRUE(display);
    Held block(host(), Block(std::vector<float>(768, 0.5f)));
    host().CallMethod<void>(display.get(), kFadeGamma, int32_t(0), uint32_t(0xFFFFFF));
    host().CallMethod<void>(display.get(), kFadeGammaTo, int32_t(0), uint32_t(0xFFFFFF), int32_t(1000));
    host().SetComputed(display.get(), kNativeGamma, block.get());
    EXPECT_EQ(nullptr, host().CallMethod<REALobject>(display.get(), kNativeGamma));
    // These counters only ever go up from zero, so a sum of zero means that each one is zero.
    EXPECT_EQ(0, fake.gammaWrites + fake.gammaReads + fake.hides);
    EXPECT_EQ(0, host().yieldCount);
    // The colour passed was 0xFFFFFF. Reading 0 shows that the published state was left alone as
    // well as the device.
    ExpectGamma(display.get(), 0, 0);
}

}  // namespace
