/* A disk whose writes reach it slowly, for the running-program tests: put
 * before the program (LD_PRELOAD), each fsync, fdatasync and syncfs of the
 * process first waits ORV_SLOW_SYNC_MS milliseconds (300 when unset), as on
 * a busy disk, and then syncs. Nothing else changes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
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

/* The sync of the C library, named `name`, after the wait. */
static int syncAfterTheWait(const char* name, int (**real)(int), int fd)
{
    if (!*real)
        *real = (int (*)(int))dlsym(RTLD_NEXT, name);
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
