// zb40_port_holder: another program that holds a port, for the exclusion tests.
//   zb40_port_holder vacomm <n>      opens COM<n> with TVaComm (ZB40_PORT_DIR applies)
//   zb40_port_holder flock <device>  opens the device, locks it (flock + TIOCEXCL; not on Windows)
// Prints "HELD" when it holds the port and keeps it until stdin closes.
#include "link/EVaCommError.h"
#include "link/TVaComm.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

static void holdUntilStdinCloses() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // "HELD\n", as on Linux
#endif
    std::printf("HELD\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
}

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s vacomm <n> | flock <device>\n", argv[0]);
        return 2;
    }
    if (std::strcmp(argv[1], "vacomm") == 0) {
        QCoreApplication app(argc, argv);
        zb40::TVaComm comm;
        try {
            comm.SetPortNum(static_cast<unsigned>(std::atoi(argv[2])));
            comm.OpenPort();
        } catch (const zb40::EVaCommError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        holdUntilStdinCloses();
        return 0;
    }
#ifndef _WIN32
    if (std::strcmp(argv[1], "flock") == 0) {
        const int fd = ::open(argv[2], O_RDWR | O_NOCTTY);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
            std::perror(argv[2]);
            return 1;
        }
        holdUntilStdinCloses();
        return 0;
    }
#endif
    return 2;
}
