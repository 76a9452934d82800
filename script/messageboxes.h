// Message boxes answered at once, for runs that nobody watches (`zrkhost run --press N`).
#pragma once

namespace zrk::script {

// Makes every system message box answer `button` at once instead of showing itself; false when
// the system's functions cannot be redirected.
bool AnswerMessageBoxes(int button);

}  // namespace zrk::script
