/* Preloaded into the game by the signal tests: fsync takes SUISEN_SLOW_FSYNC_MS, as on a slow
   disk, and first creates the file SUISEN_FSYNC_MARK, so a test can send a signal while a
   save is under way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int fsync(int fd) {
    static int (*real)(int) = 0;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char* mark = getenv("SUISEN_FSYNC_MARK");
    if (mark) {
        int m = open(mark, O_WRONLY | O_CREAT, 0644);
        if (m >= 0) close(m);
    }
    const char* ms = getenv("SUISEN_SLOW_FSYNC_MS");
    if (ms) {
        /* The whole time, signals or not: a disk does not hurry for them. */
        struct timespec left = {atoi(ms) / 1000, (long)(atoi(ms) % 1000) * 1000000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    return real(fd);
}
