// Message boxes answered at once, for runs that nobody watches (`zrkhost run --press N`), and
// whether one is waiting for an answer.
#pragma once

namespace zrk::script {

// Makes every system message box answer `button` at once instead of showing itself; false when
// the system's functions cannot be redirected.
bool AnswerMessageBoxes(int button);
// How many message boxes were answered so far.
long MessageBoxesAnswered();

// Whether a dialog of this process (a system message box is one) is on the screen.
bool MessageBoxShown();

}  // namespace zrk::script
