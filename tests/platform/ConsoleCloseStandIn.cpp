// A console program in zb40ctl's place, without Qt, on the platform layer:
// it "writes a module" one character every 50 ms while a ConsoleInterrupts
// watches, as zb40ctl's write does. A second Ctrl+C (or the console going
// away, which counts as one) stops it after the character under way; it then
// writes its .wynik, slowly (1 s), and ends by itself with status 3. A write
// that runs to its end writes "zakończony" and ends with 0.
//
//   console_close_stand_in <folder>: "<folder>/rozpoczety" once it watches,
//   "<folder>/zapis.wynik" at the end.
#include "platform/ConsoleInterrupts.h"
#include "platform/FileReplacement.h"

#include <string>

#include <windows.h>

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    zb40::platform::ConsoleInterrupts interrupts;
    if (!interrupts.watching()) return 4;
    zb40::platform::FileReplacement(folder + "/rozpoczety").commit("", 0);
    const HANDLE waitable = reinterpret_cast<HANDLE>(interrupts.waitable());
    constexpr int kCharacters = 261;
    int sent = 0;
    for (; sent < kCharacters; ++sent) {
        // One character and its echo.
        if (::WaitForSingleObject(waitable, 50) == WAIT_OBJECT_0) interrupts.take();
        if (interrupts.count() >= 2) {
            ++sent; // the character under way is finished
            break;
        }
    }
    const bool stopped = sent < kCharacters || interrupts.count() >= 2;
    ::Sleep(1000); // the history entry takes its time
    const std::string result =
        stopped ? "przerwany po znaku " + std::to_string(sent) + "\n" : std::string("zakończony\n");
    zb40::platform::FileReplacement(folder + "/zapis.wynik").commit(result.data(), result.size());
    return stopped ? 3 : 0;
}
