// The driver as a program of its own: a host over libusb that starts a
// ZD77Driver on every ZD77 audio function that arrives and stops it when the
// function leaves. SIGTERM or SIGINT stops every driver and ends the program
// with status 0. Logs go to standard error (the journal under a systemd user
// unit). The registry and the user clients are served to other processes
// on DriverKitHost::socketPath().

#include "ZD77Driver.h"

#include "DriverKitHost.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
constexpr uint16_t kAudioFunction = 0x0310;
int g_signalPipe[2] = {-1, -1};

void onSignal(int signal)
{
    const char byte = char(signal);
    const ssize_t n = write(g_signalPipe[1], &byte, 1);
    (void)n;
}
} // namespace

int main()
{
    if (pipe(g_signalPipe) != 0) {
        std::perror("ZD77Driver: pipe");
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    ZD77DriverRegisterClasses();
    DriverKitHost host;
    host.addMatch(uint16_t(ZD77_VENDOR_ID), kAudioFunction, "ZD77Driver");
    std::string error;
    if (!host.start(&error)) {
        std::fprintf(stderr, "ZD77Driver: %s\n", error.c_str());
        return 1;
    }
    // Other processes reach the driver's services and user clients on the
    // socket; a second driver program finding it answered ends here.
    if (!host.serve(&error)) {
        std::fprintf(stderr, "ZD77Driver: %s\n", error.c_str());
        host.stop();
        return 1;
    }
    char byte = 0;
    while (read(g_signalPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    host.stop();
    return 0;
}
