// Command lines: what every zrkhost command exits with, the one reader of their numbers, and an
// argument quoted for the command line of a program the tools start.
#pragma once

#include <string>

namespace zrk {

// The exit codes of every command. The examining commands use the first five; `run` ends with
// a script error as a finding, and has codes of its own from 3; `sweep` uses the first three.
enum ExitCode : int {
    kExitDone = 0,
    kExitFinding = 1,       // a finding about the plug-in, or run's script error
    kExitUsage = 2,         // a wrong command line, or a file that cannot be read or loaded
    kExitLoadTimedOut = 3,  // loading did not finish within --timeout
    kExitLoadCrashed = 4,   // the plug-in crashed while loading
    kExitRunFault = 3,      // run: a fault inside a plug-in call
    kExitRunLeaked = 4,     // run: references left alive, or a host rule broken
    kExitRunTimedOut = 5,   // run: the run went past --timeout
    kExitRunEnded = 6,      // run: the process running the script ended before the script did
};

// What a number option takes, as its error says it: "--timeout takes a number of seconds above 0
// and up to 86400, not "x"".
struct NumberRange {
    double least, most;
    bool aboveLeast;   // the least value itself is refused
    bool whole;        // no fraction
    const char *what;  // "a number of seconds above 0 and up to 86400"
};

// The ranges of the options that more than one command takes.
extern const NumberRange kHostVersionRange, kTimeoutRange, kPressRange;

// `text` as a number within `range`: digits with at most one decimal point between them (no
// sign, exponent, hexadecimal, infinity or NaN), so every command reads a number alike.
bool ReadNumber(const std::string &text, const NumberRange &range, double &out);
// "OPTION takes WHAT, not "TEXT"".
std::string NumberRefused(const std::string &option, const NumberRange &range, const std::string &text);

// In quotes, with each quote escaped and the backslashes before a quote (or before the closing
// one) doubled.
std::string QuotedArgument(const std::string &arg);

}  // namespace zrk
