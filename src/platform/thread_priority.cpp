#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

bool ThreadPriorityRaise() {
    // On Linux the nice value of a thread id applies to that thread alone.
    const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
    const int levels[] = {-10, -5};
    for (int nice : levels) {
        if (setpriority(PRIO_PROCESS, tid, nice) == 0) return true;
    }
    return false;
}

}  // namespace platform
