/* Preloaded into the engine by a test: no inotify instance can be made, as
   when the user's instance limit is used up. */
#include <errno.h>

int inotify_init1(int flags) {
    (void)flags;
    errno = EMFILE;
    return -1;
}
