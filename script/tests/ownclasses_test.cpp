// The classes the runner makes itself (Dictionary, Date, TextEncoding) beyond what a script can
// print: the references a Dictionary holds for its keys and values, dropped with it, and a new
// Date in the time zone the process is started with.
#include "scripttest.h"

#include <cstdlib>

namespace zrk::script {
namespace {

class OwnClassesTest : public ScriptTest {};

// Strings made by Chr, so that no literal of the script shows among them.
TEST_F(OwnClassesTest, ADictionaryHoldsItsKeysAndValuesUntilItGoes) {
    const char *made = "Dim d As New Dictionary\nd.Value(Chr(75)) = Chr(86)\n";
    ExpectHeld({
        {"a key and a value", made,
         "object Dictionary with 1 reference(s)\nstring \"K\" with 1 reference(s)\n"
         "string \"V\" with 1 reference(s)\n"},
        {"a new value drops the old, the first key stays",
         "Dim d As New Dictionary\nd.Value(Chr(75)) = Chr(86)\nd.Value(Chr(107)) = Chr(87)",
         "object Dictionary with 1 reference(s)\nstring \"K\" with 1 reference(s)\n"
         "string \"W\" with 1 reference(s)\n"},
        {"Remove drops the key and the value",
         "Dim d As New Dictionary\nd.Value(Chr(75)) = Chr(86)\nd.Remove Chr(107)",
         "object Dictionary with 1 reference(s)\n"},
        {"Clear drops them all",
         "Dim d As New Dictionary\nd.Value(Chr(75)) = Chr(86)\nd.Value(1) = Chr(87)\nd.Clear",
         "object Dictionary with 1 reference(s)\n"},
        {"an object as key and value",
         "Dim d As New Dictionary\nDim p As ProbeZRK = MakeProbeZRK(1)\nd.Value(p) = p",
         "object Dictionary with 1 reference(s)\nobject ProbeZRK with 3 reference(s)\n"},
        {"Keys and Values are arrays of their own references",
         "Dim d As New Dictionary\nd.Value(Chr(75)) = Chr(86)\nDim k() As Variant = d.Keys\n"
         "Dim v() As Variant = d.Values",
         "object Dictionary with 1 reference(s)\nstring \"K\" with 2 reference(s)\n"
         "string \"V\" with 2 reference(s)\n"},
        {"a Dictionary in a Dictionary goes with it", "Dim d As New Dictionary\nd.Value(1) = New Dictionary",
         "object Dictionary with 1 reference(s)\nobject Dictionary with 1 reference(s)\n"},
        {"a Date and a TextEncoding",
         "Dim t As New Date\nDim e As TextEncoding = Encodings.UTF8\nDim f As New Date(t)",
         "object Date with 1 reference(s)\nobject Date with 1 reference(s)\nobject TextEncoding with 1 "
         "reference(s)\n"},
    });
}

// The offset a new Date has, and the hours between its clock and GMT's, in the zone the test
// program was started in: Wine takes it from TZ when the process starts (the POSIX form needs no
// zone files). Run by the test_script_zone tests, which set TZ and ZRK_ZONE_HOURS, the offset.
class OwnClassesZone : public ScriptTest {};

TEST_F(OwnClassesZone, DISABLED_ANewDateIsOnTheClockOfTheProcessZone) {
    const char *hours = std::getenv("ZRK_ZONE_HOURS");
    ASSERT_NE(hours, nullptr) << "run with TZ and ZRK_ZONE_HOURS set, as the test_script_zone tests do";
    EXPECT_EQ(std::string(hours) + " " + hours + "\n",
              Run("Dim d As New Date\nDim u As New Date(d)\nu.GMTOffset = 0\n"
                  "Print Str(d.GMTOffset) + \" \" + Str((d.TotalSeconds - u.TotalSeconds) / 3600)"));
}

}  // namespace
}  // namespace zrk::script
