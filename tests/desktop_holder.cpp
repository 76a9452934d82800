// Holds the Wine prefix's desktop for the length of a test run (test.sh starts it before CTest).
//
// Wine ends the desktop's process a second after the desktop's last other user goes, and the next
// program that opens a window starts it again. That new process keeps the Unix standard error of
// the program that started it, which under CTest is a test's output pipe: CTest then waits for the
// test until the desktop closes, after the longest test running beside it. While this program uses
// the desktop, it never closes, so its process is started once, here, with this program's standard
// error, which test.sh points away from every test.
#include <windows.h>

#include <cstdio>

int main() {
    // Asking for the desktop window starts the desktop's process and waits until it is up.
    if (!GetDesktopWindow()) return 1;
    std::puts("desktop held");
    std::fflush(stdout);
    // Until test.sh closes its end of standard input (or stops every process of the prefix).
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {}
    return 0;
}
