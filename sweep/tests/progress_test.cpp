// The progress line of a long sweep: the counts, the host version and the time stay in sight at
// any width, the member giving way; on no console (a pipe, as in every test) nothing is written.
#include "sweep/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SweepProgress, TheLineKeepsTheCountsInSightAtAnyWidth) {
    struct Row {
        size_t width;
        const char *line;
    } rows[] = {
        {200, "12 of 40 members, host version 2006 (1 of 4): RamStreamZRK.WriteLong(data as Integer), 3 s"},
        {70, "12 of 40 members, host version 2006 (1 of 4): RamStreamZRK.Wri..., 3 s"},
        {10, "12 of 40 members, host version 2006 (1 of 4): ..., 3 s"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        std::string line =
            zrk::ProgressLine(12, 40, 2006, 1, 4, "RamStreamZRK.WriteLong(data as Integer)", 3999, row.width);
        EXPECT_EQ(row.line, line);
        if (std::string(row.line).size() <= row.width) EXPECT_LE(line.size(), row.width);
    }
    EXPECT_EQ("0 of 0 members, host version 5.5 (2 of 4): , 0 s",
              zrk::ProgressLine(0, 0, 5.5, 2, 4, "", 0, 80));
}

TEST(SweepProgress, NothingIsShownWhereStandardErrorIsNoConsole) {
    // Standard error is a pipe or a file here; the line would stay in it for good.
    zrk::Progress progress(true);
    testing::internal::CaptureStderr();
    progress.Show(1, 2, 2006, 1, 1, "X");
    progress.Clear();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

}  // namespace
