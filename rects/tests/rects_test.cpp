// Rectangles and points: the making functions, edges, extents, Move, wrap-around arithmetic,
// objects a script made, and the window and screen queries with their fixed results.
#include "testing.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

using zrk::Host;

// The tests address globals and methods by their whole declaration, so each of these strings
// repeats the text the library registers, down to the type after "as". A changed declaration in
// the library must be changed here too.
const char kMakeIntegerRect[] =
    "MakeIntegerRectZRK(left as integer, top as integer, width as integer, height as integer) as "
    "IntegerRectZRK";
const char kMakeIntegerPoint[] = "MakeIntegerPointZRK(x as integer, y as integer) as IntegerPointZRK";
const char kMakeDoubleRect[] =
    "MakeDoubleRectZRK(left as double, top as double, width as double, height as double) as DoubleRectZRK";
const char kMakeDoublePoint[] = "MakeDoublePointZRK(x as double, y as double) as DoublePointZRK";
const char kMoveInteger[] = "Move(deltax as integer, deltay as integer)";
// The Double rectangle declares Move with a capital "Double" while the Double point uses lower
// case, so each class gets its own constant spelled as it is registered.
const char kMoveDoubleRect[] = "Move(deltax as Double, deltay as Double)";
const char kMoveDoublePoint[] = "Move(deltax as double, deltay as double)";
const char kMacZoom[] =
    "MacZoomRectZRK(fromRect as IntegerRectZRK, toRect as IntegerRectZRK, steps as integer, "
    "ZoomAcceleration as integer) as integer";

// The order here is the one the expected values in the tables are written in: left, top, right,
// bottom, width, height. It differs from the stored order, which ReadBlock deals with. Six members
// of one type leave no padding, which the bytewise comparison below depends on.
template <class T> struct Edges { T left, top, right, bottom, width, height; };

// std::to_string gives a double six decimals, so two values that differ by less than that print
// alike although the comparison failed.
template <class T> std::string Show(const Edges<T> &e) {
    return "left " + std::to_string(e.left) + " top " + std::to_string(e.top) + " right " +
           std::to_string(e.right) + " bottom " + std::to_string(e.bottom) + " width " +
           std::to_string(e.width) + " height " + std::to_string(e.height);
}
template <class T> bool operator==(const Edges<T> &a, const Edges<T> &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;  // bitwise, so -0.0 and NaN compare as stored
}

// Everything is driven through the host by declaration or property name, so a check covers the
// registered tables and accessors as well as the arithmetic behind them.
class RectTest : public zrk::PluginTest {
protected:
    RectTest() : PluginTest("ZRKRectPlugin") {}

    // The last two arguments are extents, not edges: 10, 20, 30, 40 gives Right 40 and Bottom 60.
    REALobject IntegerRect(int32_t l, int32_t t, int32_t w, int32_t h) {
        return host().CallGlobal<REALobject>(kMakeIntegerRect, l, t, w, h);
    }
    REALobject DoubleRect(double l, double t, double w, double h) {
        return host().CallGlobal<REALobject>(kMakeDoubleRect, l, t, w, h);
    }
    // Width and Height are read through their computed getters rather than worked out here, so one
    // comparison covers both the stored edges and the derived extents.
    template <class T> Edges<T> EdgesOf(REALobject r) {
        auto get = [&](const char *prop) {
            // This has to be decided at compile time: the discarded branch takes no part in
            // deducing the lambda's return type, which would otherwise be both double and int32_t.
            if constexpr (std::is_same_v<T, double>)
                return host().GetDouble(r, prop);
            else
                return host().GetInt(r, prop);
        };
        return {get("Left"), get("Top"), get("Right"), get("Bottom"), get("Width"), get("Height")};
    }
    Edges<int32_t> IntegerEdges(REALobject r) { return EdgesOf<int32_t>(r); }
    // For each row: a fresh rectangle from `make`, the row's step, then all six values compared.
    template <class T, class Row, size_t N, class Make> void CheckRows(const Row (&rows)[N], Make make) {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.label);
            REALobject r = make(row);
            // A fatal assertion leaves only this helper: the remaining rows are skipped, but the
            // calling test carries on after CheckRows.
            ASSERT_NE(r, nullptr);
            row.step(host(), r);
            Edges<T> got = EdgesOf<T>(r);
            // A mismatch is not fatal, so the rectangle is still released and the later rows still
            // run.
            EXPECT_TRUE(got == row.expected) << "got " << Show(got) << "\nwanted " << Show(row.expected);
            host().Release(r);
        }
    }
    // The instance data block exactly as the library keeps it.
    template <class T, size_t N> void ReadBlock(REALobject o, T (&out)[N]) {
        // The class record tells where the block starts inside the object and how long it is.
        const zrk::ClassInfo *cls = host().ClassOf(o);
        ASSERT_NE(cls, nullptr);
        // The sizes must agree before the copy, or it would run past the block or leave part of it
        // unchecked. Four int32_t edges take 16 bytes and four double edges 32.
        ASSERT_EQ(sizeof(out), cls->dataSize);
        std::memcpy(out, reinterpret_cast<const char *>(o) + cls->def->dataOffset, sizeof(out));
    }
};

// The host is passed in because the lambdas in the tables capture nothing.
typedef std::function<void(Host &, REALobject)> Step;

TEST_F(RectTest, IntegerRectEdgesAndExtents) {
    struct Row {
        const char *label;
        Step step;
        Edges<int32_t> expected;
    };
    // Every row begins again from left 10, top 20, right 40, bottom 60, so no row sees the effect
    // of another. Setting an extent or a far edge leaves the near edge alone, and setting a near
    // edge changes the extent instead of shifting the rectangle.
    const Row rows[] = {
        {"made from 10, 20, 30, 40", [](Host &, REALobject) {}, {10, 20, 40, 60, 30, 40}},
        {"Width 5", [](Host &h, REALobject r) { h.SetInt(r, "Width", 5); }, {10, 20, 15, 60, 5, 40}},
        {"Width 5, then Left 100",
         [](Host &h, REALobject r) {
             // The order matters. Width 5 puts Right at 10 + 5 = 15; Left 100 then moves the near
             // edge alone, so Width reads 15 - 100 = -85. Negative extents are kept, not
             // normalised.
             h.SetInt(r, "Width", 5);
             h.SetInt(r, "Left", 100);
         },
         {100, 20, 15, 60, -85, 40}},
        {"Height 7", [](Host &h, REALobject r) { h.SetInt(r, "Height", 7); }, {10, 20, 40, 27, 30, 7}},
        {"negative Height",
         [](Host &h, REALobject r) { h.SetInt(r, "Height", -50); },
         {10, 20, 40, -30, 30, -50}},
        {"Top 0 keeps Bottom", [](Host &h, REALobject r) { h.SetInt(r, "Top", 0); }, {10, 0, 40, 60, 30, 60}},
        {"Right 11", [](Host &h, REALobject r) { h.SetInt(r, "Right", 11); }, {10, 20, 11, 60, 1, 40}},
        {"Bottom 20", [](Host &h, REALobject r) { h.SetInt(r, "Bottom", 20); }, {10, 20, 40, 20, 30, 0}},
        {"Move 1, 2",
         [](Host &h, REALobject r) { h.CallMethod<void>(r, kMoveInteger, 1, 2); },
         {11, 22, 41, 62, 30, 40}},
        {"Move -10, -20",
         [](Host &h, REALobject r) { h.CallMethod<void>(r, kMoveInteger, -10, -20); },
         {0, 0, 30, 40, 30, 40}},
        {"Close", [](Host &h, REALobject r) { h.CallMethod<void>(r, "Close"); }, {10, 20, 40, 60, 30, 40}},
        {"Move after Close",
         [](Host &h, REALobject r) {
             // Close must neither clear the edges nor block later calls: Move still takes 10, 20
             // to 11, 21.
             h.CallMethod<void>(r, "Close");
             h.CallMethod<void>(r, kMoveInteger, 1, 1);
         },
         {11, 21, 41, 61, 30, 40}},
    };
    CheckRows<int32_t>(rows, [&](const Row &) { return IntegerRect(10, 20, 30, 40); });
}

TEST_F(RectTest, DoubleRectEdgesAndExtents) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char *label;
        Step step;
        Edges<double> expected;
    };
    // The small values are exact in binary, so comparing bits is fair. Height -1.5 gives Bottom
    // 1.5 - 1.5, which is positive zero and matches the 0.0 in the row. With Bottom at 1e300,
    // subtracting Top 1.5 is lost in rounding, so Height is 1e300 as well.
    const Row rows[] = {
        {"made from 0.5, 1.5, 2.0, 3.0", [](Host &, REALobject) {}, {0.5, 1.5, 2.5, 4.5, 2.0, 3.0}},
        {"Move 0.25, -0.5",
         [](Host &h, REALobject r) { h.CallMethod<void>(r, kMoveDoubleRect, 0.25, -0.5); },
         {0.75, 1.0, 2.75, 4.0, 2.0, 3.0}},
        {"Width 5",
         [](Host &h, REALobject r) { h.SetDouble(r, "Width", 5.0); },
         {0.5, 1.5, 5.5, 4.5, 5.0, 3.0}},
        {"Width 5, then Left 100",
         [](Host &h, REALobject r) {
             // Right becomes 0.5 + 5.0 = 5.5 and stays there, so Left 100 makes Width 5.5 - 100 =
             // -94.5.
             h.SetDouble(r, "Width", 5.0);
             h.SetDouble(r, "Left", 100.0);
         },
         {100.0, 1.5, 5.5, 4.5, -94.5, 3.0}},
        {"Height -1.5",
         [](Host &h, REALobject r) { h.SetDouble(r, "Height", -1.5); },
         {0.5, 1.5, 2.5, 0.0, 2.0, -1.5}},
        {"Top -1.5",
         [](Host &h, REALobject r) { h.SetDouble(r, "Top", -1.5); },
         {0.5, -1.5, 2.5, 4.5, 2.0, 6.0}},
        {"Right 0.75",
         [](Host &h, REALobject r) { h.SetDouble(r, "Right", 0.75); },
         {0.5, 1.5, 0.75, 4.5, 0.25, 3.0}},
        {"Bottom 1e300",
         [](Host &h, REALobject r) { h.SetDouble(r, "Bottom", 1e300); },
         {0.5, 1.5, 2.5, 1e300, 2.0, 1e300}},
        {"Width that overflows",
         [](Host &h, REALobject r) {
             // Adding Left 0.5 is lost in rounding, so Right is 1.7e308. With Left at -1.7e308 the
             // distance would be 3.4e308, beyond the largest double, and Width reads infinity
             // while both edges stay finite.
             h.SetDouble(r, "Width", 1.7e308);
             h.SetDouble(r, "Left", -1.7e308);
         },
         {-1.7e308, 1.5, 1.7e308, 4.5, inf, 3.0}},
        {"Close",
         [](Host &h, REALobject r) { h.CallMethod<void>(r, "Close"); },
         {0.5, 1.5, 2.5, 4.5, 2.0, 3.0}},
    };
    CheckRows<double>(rows, [&](const Row &) { return DoubleRect(0.5, 1.5, 2.0, 3.0); });
}

// Move on a point adds its first argument to Y and its second to X.
TEST_F(RectTest, PointsMoveWithSwappedAxes) {
    REALobject ip = host().CallGlobal<REALobject>(kMakeIntegerPoint, 3, 4);
    REALobject dp = host().CallGlobal<REALobject>(kMakeDoublePoint, 3.0, 4.0);
    ASSERT_NE(ip, nullptr);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(3, host().GetInt(ip, "X"));
    EXPECT_EQ(4, host().GetInt(ip, "Y"));
    EXPECT_EQ(3.0, host().GetDouble(dp, "X"));
    EXPECT_EQ(4.0, host().GetDouble(dp, "Y"));

    // The two deltas differ so that the swap shows: Y becomes 4 + 10 = 14 and X becomes 3 + 20 =
    // 23.
    host().CallMethod<void>(ip, kMoveInteger, 10, 20);
    host().CallMethod<void>(dp, kMoveDoublePoint, 10.0, 20.0);
    EXPECT_EQ(23, host().GetInt(ip, "X"));
    EXPECT_EQ(14, host().GetInt(ip, "Y"));
    EXPECT_EQ(23.0, host().GetDouble(dp, "X"));
    EXPECT_EQ(14.0, host().GetDouble(dp, "Y"));

    host().CallMethod<void>(ip, "Close");
    host().CallMethod<void>(dp, "Close");
    host().SetInt(ip, "X", -7);
    host().SetDouble(dp, "Y", 0.125);
    // Y goes from the 0.125 just set to 0.625, and X from 23 to 22.75, so both the setter and Move
    // work after Close.
    host().CallMethod<void>(dp, kMoveDoublePoint, 0.5, -0.25);
    EXPECT_EQ(-7, host().GetInt(ip, "X"));
    EXPECT_EQ(14, host().GetInt(ip, "Y"));
    EXPECT_EQ(22.75, host().GetDouble(dp, "X"));
    EXPECT_EQ(0.625, host().GetDouble(dp, "Y"));
    host().Release(ip);
    host().Release(dp);
}

// The edges are stored top, bottom, left, right; points X then Y.
TEST_F(RectTest, InstanceDataKeepsTheFieldOrder) {
    // These arguments give four different edges, left 1, top 2, right 11 and bottom 22, so any two
    // fields trading places would be noticed.
    REALobject ir = IntegerRect(1, 2, 10, 20);
    REALobject dr = DoubleRect(1.0, 2.0, 10.0, 20.0);
    REALobject ip = host().CallGlobal<REALobject>(kMakeIntegerPoint, 5, 6);
    REALobject dp = host().CallGlobal<REALobject>(kMakeDoublePoint, 5.5, 6.5);
    // The arrays start at zero because a failed assertion in ReadBlock returns only from that
    // helper; the comparisons below then run on zeros, not on indeterminate values.
    int32_t irWords[4] = {}, ipWords[2] = {};
    double drWords[4] = {}, dpWords[2] = {};
    ReadBlock(ir, irWords);
    ReadBlock(dr, drWords);
    ReadBlock(ip, ipWords);
    ReadBlock(dp, dpWords);
    const int32_t irWanted[4] = {2, 22, 1, 11};
    const double drWanted[4] = {2.0, 22.0, 1.0, 11.0};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE("rect field " + std::to_string(i));
        EXPECT_EQ(irWanted[i], irWords[i]);
        EXPECT_EQ(drWanted[i], drWords[i]);
    }
    EXPECT_EQ(5, ipWords[0]);
    EXPECT_EQ(6, ipWords[1]);
    EXPECT_EQ(5.5, dpWords[0]);
    EXPECT_EQ(6.5, dpWords[1]);
    for (REALobject o : {ir, dr, ip, dp}) host().Release(o);
}

TEST_F(RectTest, IntegerArithmeticWrapsAround) {
    struct Row {
        const char *label;
        // Each row carries its own starting values, since where a sum wraps depends on them.
        int32_t left, top, width, height;
        Step step;
        Edges<int32_t> expected;
    };
    // Sums wrap modulo 2^32. In the first row Right is INT32_MAX + 1 = INT32_MIN and Bottom is
    // INT32_MIN - 1 = INT32_MAX, yet the extents read back as 1 and -1 because the subtraction
    // wraps too. Likewise Width INT32_MAX from Left 10 ends at INT32_MIN + 9. In the Move row
    // three edges wrap and Bottom does not, and the extents stay 30 and 40.
    const Row rows[] = {
        {"made past both ends",
         INT32_MAX,
         INT32_MIN,
         1,
         -1,
         [](Host &, REALobject) {},
         {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 1, -1}},
        {"made with the widest extents",
         INT32_MIN,
         0,
         -1,
         INT32_MIN,
         [](Host &, REALobject) {},
         {INT32_MIN, 0, INT32_MAX, INT32_MIN, -1, INT32_MIN}},
        {"width across the whole range",
         0,
         0,
         0,
         0,
         [](Host &h, REALobject r) {
             // The true distance is 2^32 - 1, which as a signed 32-bit value is -1.
             h.SetInt(r, "Left", INT32_MIN);
             h.SetInt(r, "Right", INT32_MAX);
         },
         {INT32_MIN, 0, INT32_MAX, 0, -1, 0}},
        {"Width setter past the end",
         10,
         20,
         0,
         0,
         [](Host &h, REALobject r) { h.SetInt(r, "Width", INT32_MAX); },
         {10, 20, INT32_MIN + 9, 20, INT32_MAX, 0}},
        {"Height setter past the start",
         0,
         -10,
         0,
         0,
         [](Host &h, REALobject r) { h.SetInt(r, "Height", INT32_MIN); },
         {0, -10, 0, INT32_MAX - 9, 0, INT32_MIN}},
        {"Move past both ends",
         10,
         -20,
         30,
         40,
         [](Host &h, REALobject r) { h.CallMethod<void>(r, kMoveInteger, INT32_MAX, INT32_MIN); },
         {INT32_MIN + 9, INT32_MAX - 19, INT32_MIN + 39, 20 + INT32_MIN, 30, 40}},
    };
    CheckRows<int32_t>(rows,
                       [&](const Row &row) { return IntegerRect(row.left, row.top, row.width, row.height); });

    // Again the first argument goes to Y: INT32_MAX + 1 wraps to INT32_MIN, while X goes from
    // INT32_MIN down by 1 to INT32_MAX.
    REALobject p = host().CallGlobal<REALobject>(kMakeIntegerPoint, INT32_MIN, INT32_MAX);
    host().CallMethod<void>(p, kMoveInteger, 1, -1);
    EXPECT_EQ(INT32_MAX, host().GetInt(p, "X"));
    EXPECT_EQ(INT32_MIN, host().GetInt(p, "Y"));
    host().Release(p);
}

TEST_F(RectTest, ObjectsAScriptMadeReadZero) {
    for (const char *cls : {"IntegerRectZRK", "DoubleRectZRK", "IntegerPointZRK", "DoublePointZRK"}) {
        SCOPED_TRACE(cls);
        // No making function or setter has run, so the reads show the block as a new instance
        // starts out.
        REALobject o = host().NewInstance(cls);
        ASSERT_NE(o, nullptr);
        const bool rect = std::strstr(cls, "Rect") != nullptr;
        // 7 is the length of "Integer"; the prefix decides which getter fits the class.
        const bool integer = std::strncmp(cls, "Integer", 7) == 0;
        std::vector<const char *> props = {"X", "Y"};
        if (rect) props = {"Left", "Top", "Right", "Bottom", "Width", "Height"};
        for (const char *prop : props) {
            SCOPED_TRACE(prop);
            if (integer) {
                EXPECT_EQ(0, host().GetInt(o, prop));
            } else {
                double v = host().GetDouble(o, prop);
                EXPECT_EQ(0.0, v);
                // -0.0 compares equal to 0.0, so the sign needs its own check.
                EXPECT_FALSE(std::signbit(v));
            }
        }
        host().CallMethod<void>(o, "Close");
        host().Release(o);
    }
}

TEST_F(RectTest, MakingFunctionsAnswerNilWithoutAnInstance) {
    const std::function<REALobject(Host &)> makers[] = {
        [](Host &h) { return h.CallGlobal<REALobject>(kMakeIntegerRect, 1, 2, 3, 4); },
        [](Host &h) { return h.CallGlobal<REALobject>(kMakeIntegerPoint, 1, 2); },
        [](Host &h) { return h.CallGlobal<REALobject>(kMakeDoubleRect, 1.0, 2.0, 3.0, 4.0); },
        [](Host &h) { return h.CallGlobal<REALobject>(kMakeDoublePoint, 1.0, 2.0); },
    };
    for (size_t i = 0; i < std::size(makers); i++) {
        SCOPED_TRACE("global " + std::to_string(i + 1));
        // The failure applies to one call: the first attempt must answer nil before touching any
        // field, and the second, with the same maker, must succeed.
        host().FailCall("PluginNewInstance");
        EXPECT_EQ(nullptr, makers[i](host()));
        REALobject made = makers[i](host());
        EXPECT_NE(nullptr, made) << "only the failed call answers nil";
        host().Release(made);
    }
}

TEST_F(RectTest, WindowQueriesAnswerNil) {
    const char *const methods[] = {
        "WindowTitleBarRectZRK as IntegerRectZRK",    "WindowTitleTextRectZRK as IntegerRectZRK",
        "WindowCloseBoxRectZRK as IntegerRectZRK",    "WindowZoomBoxRectZRK as IntegerRectZRK",
        "WindowDragRectZRK as IntegerRectZRK",        "WindowGrowRectZRK as IntegerRectZRK",
        "WindowCollapseBoxRectZRK as IntegerRectZRK", "WindowTitleProxyIconRectZRK as IntegerRectZRK",
        "WindowStructureRectZRK as IntegerRectZRK",   "WindowContentRectZRK as IntegerRectZRK",
    };
    REALobject window = host().NewInstance("window");
    ASSERT_NE(window, nullptr);
    for (const char *method : methods) {
        SCOPED_TRACE(method);
        EXPECT_EQ(nullptr, host().CallExtension<REALobject>("window", window, method));
        // The cast gives the argument the type REALobject; a bare nullptr would be deduced as
        // std::nullptr_t.
        EXPECT_EQ(nullptr, host().CallExtension<REALobject>("window", (REALobject) nullptr, method));
        // The count must still be 1, so a query may not keep a reference to the window.
        EXPECT_EQ(1, host().RefCount(window));
    }
    host().Release(window);
    EXPECT_EQ(nullptr,
              host().CallGlobal<REALobject>("GetAvailableWindowPositioningBoundsZRK as IntegerRectZRK"));
}

TEST_F(RectTest, MacZoomRectAnswersMinusOneAndTouchesNothing) {
    REALobject from = IntegerRect(0, 0, 10, 10);
    REALobject to = IntegerRect(100, 100, 200, 200);
    struct Row {
        const char *label;
        REALobject from, to;
        int32_t steps, acceleration;
    } rows[] = {
        {"nil rectangles", nullptr, nullptr, 0, 0},
        {"two rectangles", from, to, 10, 1},
        {"one rectangle, odd counts", from, nullptr, -1, INT32_MIN},
        {"same rectangle twice", to, to, INT32_MAX, INT32_MAX},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // The answer is the same for nil, repeated or extreme arguments.
        EXPECT_EQ(-1, host().CallGlobal<int32_t>(kMacZoom, row.from, row.to, row.steps, row.acceleration));
        // Both rectangles are checked after every row, including rows that do not pass them.
        EXPECT_EQ(1, host().RefCount(from));
        EXPECT_EQ(1, host().RefCount(to));
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces.
        EXPECT_TRUE((Edges<int32_t>{0, 0, 10, 10, 10, 10}) == IntegerEdges(from));
        EXPECT_TRUE((Edges<int32_t>{100, 100, 300, 300, 200, 200}) == IntegerEdges(to));
    }
    host().Release(from);
    host().Release(to);
}

TEST_F(RectTest, UseZRKRectPluginDoesNothing) {
    // Comparing the count of live objects before and after three calls would reveal an object left
    // behind by any of them.
    const size_t live = host().LiveCount();
    for (int i = 0; i < 3; i++) host().CallGlobal<void>("UseZRKRectPlugin");
    EXPECT_EQ(live, host().LiveCount());
}

}  // namespace
