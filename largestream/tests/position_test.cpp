// Sizes and positions as doubles: cutting and extending, positions past 4 GiB, the end of the
// file, and the values that have no 64-bit integer.
#include "fixture.h"

#include <cmath>
#include <limits>

namespace {

// Reads sizes and positions back through the stream's own properties. The tests compare these with
// the bytes on disk once the stream is gone, so a property that is merely remembered wrongly shows
// up too.
class PositionTest : public LargeStreamTest {
protected:
    double Length(REALobject s) { return host().GetDouble(s, "Length"); }
    double Position(REALobject s) { return host().GetDouble(s, "Position"); }
    // The halves differ so that a cut or a stray write shows its place: bytes 0 to 49 are 'a' and
    // bytes 50 to 99 are 'b'.
    const std::string hundred_ = std::string(50, 'a') + std::string(50, 'b');
};

TEST_F(PositionTest, LengthCutsOrExtendsAndThePositionStays) {
    // Every row starts at position 50 of 100 bytes. A length of 10.9 truncates to 10 and leaves
    // the position at 50, past the end, where EOF is false; only the row of length 50, where both
    // are equal, gives true. Growing to 120 adds 20 zero bytes.
    struct Row {
        double length;
        std::string after;
        double position;
        bool eof;
    } rows[] = {
        {10.9, std::string(10, 'a'), 50, false},
        {50.0, std::string(50, 'a'), 50, true},
        {0.0, "", 50, false},
        {120.0, std::string(50, 'a') + std::string(50, 'b') + std::string(20, '\0'), 50, false},
        {100.0, std::string(50, 'a') + std::string(50, 'b'), 50, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.length);
        {
            // The stream lives in a block of its own, so it is released before FileBytes reads the
            // file.
            Held stream(host(), Over(hundred_));
            ASSERT_TRUE(stream);
            host().SetDouble(stream.get(), "Position", 50.0);
            host().SetDouble(stream.get(), "Length", row.length);
            EXPECT_EQ(double(row.after.size()), Length(stream.get()));
            EXPECT_EQ(row.position, Position(stream.get()));
            EXPECT_EQ(row.eof, host().GetBool(stream.get(), "EOF"));
        }
        EXPECT_EQ(row.after, FileBytes("data.bin"));
    }
}

// A negative length, NaN and values without a 64-bit integer are refused before the file is
// touched; so is a length the system will not move to, which would otherwise cut the file at
// the current position.
TEST_F(PositionTest, LengthThatCannotBeMadeLeavesTheFile) {
    const double inf = std::numeric_limits<double>::infinity();
    // Two groups share one outcome. Negative values, NaN, the infinities and anything from 2^63 up
    // have no usable integer; 2^62 and 1e18 do convert, and it is the system that refuses the
    // move. Note that -0.5 is refused here, while as a position it truncates to 0.
    struct Row {
        const char *name;
        double length;
    } rows[] = {
        {"-1", -1.0},
        {"-0.5", -0.5},
        {"-5e9", -5e9},
        {"NaN", std::nan("")},
        {"+inf", inf},
        {"-inf", -inf},
        {"2^63", 9223372036854775808.0},
        {"1e19", 1e19},
        {"-2^63", -9223372036854775808.0},
        {"2^62", 4611686018427387904.0},
        {"1e18", 1e18},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        {
            Held stream(host(), Over(hundred_));
            ASSERT_TRUE(stream);
            // Position 30 makes a wrong cut visible: if the move to the new length failed and the
            // end were set anyway, the file would shrink to 30 bytes.
            host().SetDouble(stream.get(), "Position", 30.0);
            host().SetDouble(stream.get(), "Length", row.length);
            EXPECT_EQ(30.0, Position(stream.get()));
            EXPECT_EQ(100.0, Length(stream.get()));
        }
        EXPECT_EQ(hundred_, FileBytes("data.bin"));
    }
}

TEST_F(PositionTest, PositionMovesByTruncationAndRefusesWhatItCannot) {
    const double inf = std::numeric_limits<double>::infinity();
    // Rows expecting 30 are refused moves, which keep the starting position. 5000000000 is 1 *
    // 2^32 + 705032704 and needs the high part. 4294967295 has a low part of all ones, the same
    // value the system call uses to report failure.
    struct Row {
        const char *name;
        double to, expected;
    } rows[] = {
        {"inside", 10.9, 10},
        {"end", 100, 100},
        {"past the end", 150.5, 150},
        {"-0.5 truncates to 0", -0.5, 0},
        {"high part", 5000000000.0, 5000000000.0},
        {"4 GiB - 1", 4294967295.0, 4294967295.0},
        {"1 TiB", 1099511627776.0, 1099511627776.0},
        {"negative", -1.0, 30},
        {"NaN", std::nan(""), 30},
        {"+inf", inf, 30},
        {"-inf", -inf, 30},
        {"2^63", 9223372036854775808.0, 30},
        {"-1e19", -1e19, 30},
    };
    // One stream serves all rows, which works because a position past the end does not lengthen
    // the file.
    Held stream(host(), Over(hundred_));
    ASSERT_TRUE(stream);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Back to 30 before every row, so that a refused move is told apart from one that left the
        // previous row's position.
        host().SetDouble(stream.get(), "Position", 30.0);
        host().SetDouble(stream.get(), "Position", row.to);
        EXPECT_EQ(row.expected, Position(stream.get()));
        EXPECT_EQ(100.0, Length(stream.get()));
    }
}

TEST_F(PositionTest, EndOfFile) {
    // The end means position equal to size, not at or beyond it: 10 of 10 is true, while 9, 11 and
    // 5000000000 are false. An empty file is at its end from the start.
    struct Row {
        size_t size;
        double position;
        bool eof;
    } rows[] = {
        {0, 0, true},   {10, 0, false},  {10, 9, false},
        {10, 10, true}, {10, 11, false}, {10, 5000000000.0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " bytes at " + std::to_string(row.position));
        Held stream(host(), Over(std::string(row.size, 'z')));
        ASSERT_TRUE(stream);
        host().SetDouble(stream.get(), "Position", row.position);
        EXPECT_EQ(row.eof, host().GetBool(stream.get(), "EOF"));
    }
    // The first ReadShort takes two of three bytes and stops at 2. The second finds one byte, too
    // few for a value, but still moves to 3, which is the end.
    Held stream(host(), Over("abc"));
    Call<int32_t>(stream.get(), "ReadShort as Integer");
    EXPECT_FALSE(host().GetBool(stream.get(), "EOF"));
    Call<int32_t>(stream.get(), "ReadShort as Integer");
    EXPECT_TRUE(host().GetBool(stream.get(), "EOF"));
}

// A low part of 0xFFFFFFFF is a real size or position when the system sets no error: a stale
// last error from before the call must not turn it into a failure.
TEST_F(PositionTest, FourGiBMinusOneIsNotAFailure) {
    // A sparse file has the full size without its bytes being written to disk. Size 2^32 - 1 has
    // low part 0xFFFFFFFF and high part 0.
    PutSparseFile("big.bin", 4294967295LL);
    Held stream(host(), Open("big.bin", true));
    ASSERT_TRUE(stream);
    // Planted again before each query, since the calls in between may change the last error and so
    // hide a wrong reading of it.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(4294967295.0, Length(stream.get()));
    host().SetDouble(stream.get(), "Position", 4294967295.0);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(4294967295.0, Position(stream.get()));
    SetLastError(0xdeadbeef);
    EXPECT_TRUE(host().GetBool(stream.get(), "EOF"));
    // Cutting from there keeps that position too.
    host().SetDouble(stream.get(), "Length", 4294967296.0);
    // The new length is one byte above the position: low part 0 and high part 1. Restoring the
    // position afterwards passes through the ambiguous 0xFFFFFFFF once more.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(4294967295.0, Position(stream.get()));
    EXPECT_EQ(4294967296.0, Length(stream.get()));
}

// Past 4 GiB on a sparse file: the high parts of sizes and positions are used both ways.
TEST_F(PositionTest, PositionPastFourGiBOnASparseFile) {
    {
        Held stream(host(), Create("big.bin"));
        ASSERT_TRUE(stream);
        // Extending has to move to the new end and back, so the position is checked to be 0 again
        // afterwards.
        host().SetDouble(stream.get(), "Length", 5000000001.0);
        EXPECT_EQ(5000000001.0, Length(stream.get()));
        EXPECT_EQ(0.0, Position(stream.get()));
        host().SetDouble(stream.get(), "Position", 5000000000.0);
        EXPECT_EQ(5000000000.0, Position(stream.get()));
        // Overwrites the last byte, which brings the position to the end; the next write then
        // appends and grows the file by one to 5000000002.
        Call<void>(stream.get(), "WriteByte(data as Integer)", 0xAB);
        EXPECT_EQ(5000000001.0, Position(stream.get()));
        EXPECT_TRUE(host().GetBool(stream.get(), "EOF"));
        Call<void>(stream.get(), "WriteByte(data as Integer)", 0xCD);
        EXPECT_EQ(5000000002.0, Length(stream.get()));
    }
    Held stream(host(), Open("big.bin", false));
    ASSERT_TRUE(stream);
    EXPECT_EQ(5000000002.0, Length(stream.get()));
    host().SetDouble(stream.get(), "Position", 4999999999.0);
    // Asks for 8 bytes with 3 left: the untouched byte at 4999999999, which reads as zero, then
    // the two written ones. The expected string needs its explicit length because it starts with a
    // NUL.
    EXPECT_EQ(std::string("\0\xAB\xCD", 3),
              TextOf(Call<REALstring>(stream.get(), "Read(count as integer) as string", 8)));
    // 5000000000 - 4294967296 = 705032704. Had a write or a move lost its high part, 0xAB would be
    // found here instead of a zero byte.
    host().SetDouble(stream.get(), "Position", 705032704.0);  // the low part of 5000000000 alone
    EXPECT_EQ(0, Call<int32_t>(stream.get(), "ReadByte as Integer"));
    host().SetDouble(stream.get(), "Position", 5000000000.0);
    EXPECT_EQ(0xAB, Call<int32_t>(stream.get(), "ReadByte as Integer"));
}

}  // namespace
