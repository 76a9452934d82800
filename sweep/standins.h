// What a sweep's worker puts in place of system functions before it loads the plug-in, so that
// no call waits for a user, a clock or a name server, and none changes the machine: message
// boxes and file dialogs answer at once, time runs fast, name look-ups are answered for this
// machine alone, and display modes, gamma ramps and volumes are left as they are.
#pragma once

#include <string>

namespace zrk {

struct StandInAnswers {
    int press = 1;       // the button every message box returns
    std::string select;  // what open and save dialogs answer; "" cancels them
};

// false (with `error` set) when the message boxes cannot be answered; the other stand-ins are
// put in place where the system has the function.
bool InstallStandIns(const StandInAnswers &answers, std::string &error);

// All but the message boxes (which `zrkhost run --press` answers itself): for `zrkhost run
// --stand-ins`, so that a sweep's reproduction runs among the stand-ins its finding was made in.
void InstallSystemStandIns(const std::string &select);

// How many message boxes and dialogs were answered so far.
long QuestionsAnswered();

}  // namespace zrk
