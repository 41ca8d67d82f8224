// A stand-in for one of the programs in the Windows package, for checking
// the package where Qt's Windows libraries are not at hand: the installer and
// the ZIP are built around it exactly as around the real program. It says
// what it is and ends.
#include <cstdio>

int main() {
    std::printf("%s: stand-in (no Qt); the package check only installs it\n", ZB40_STANDIN_NAME);
    return 0;
}
