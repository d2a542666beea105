/* A disk whose writes reach it slowly, for the running-program tests: put
 * before the program (LD_PRELOAD), each fsync, fdatasync and syncfs of the
 * process first waits ORV_SLOW_SYNC_MS milliseconds (300 when unset), as on
 * a busy disk, and then syncs. With ORV_SLOW_SYNC_LOG naming a file, each
 * sync also appends one line there before its wait:
 *   "<call> <thread id> <main|thread> <thread name> <file synced>"
 * so that a test can tell which thread waited for the disk. Nothing else
 * changes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static void waitAsABusyDisk(void)
{
    const char* text = getenv("ORV_SLOW_SYNC_MS");
    long ms = text ? strtol(text, NULL, 10) : 300;
    if (ms <= 0)
        return;
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
}

/* One line for the sync of `fd` by `name`, written whole (O_APPEND). */
static void noteTheSync(const char* name, int fd)
{
    const char* log = getenv("ORV_SLOW_SYNC_LOG");
    if (!log || !*log)
        return;
    const long tid = (long)syscall(SYS_gettid);
    char thread[32] = "";
    prctl(PR_GET_NAME, thread, 0, 0, 0);
    char link[64];
    char target[512] = "";
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    target[length > 0 ? length : 0] = '\0';
    char line[700];
    const int size = snprintf(line, sizeof line, "%s %ld %s %s %s\n", name, tid,
                              tid == (long)getpid() ? "main" : "thread", thread, target);
    const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out < 0)
        return;
    if (size > 0)
        (void)!write(out, line, (size_t)(size < (int)sizeof line ? size : (int)sizeof line - 1));
    close(out);
}

/* The sync of the C library, named `name`, after the wait. */
static int syncAfterTheWait(const char* name, int (**real)(int), int fd)
{
    if (!*real)
        *real = (int (*)(int))dlsym(RTLD_NEXT, name);
    noteTheSync(name, fd);
    waitAsABusyDisk();
    return *real ? (*real)(fd) : -1;
}

int fsync(int fd)
{
    static int (*real)(int);
    return syncAfterTheWait("fsync", &real, fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    return syncAfterTheWait("fdatasync", &real, fd);
}

int syncfs(int fd)
{
    static int (*real)(int);
    return syncAfterTheWait("syncfs", &real, fd);
}
