#include "platform/end_requests.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <cerrno>
#include <ctime>

#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kGuardSlots = 64;
constexpr size_t kPathMax = 1024;
constexpr uintptr_t kClaimed = 1;  // a slot being filled

// Everything the handlers read is plain memory written before the mapping
// is published through `base`, so they call nothing that is not safe in a
// signal handler.
struct GuardSlot {
    std::atomic<uintptr_t> base{0};
    size_t size = 0;
    char path[kPathMax] = {};
};

GuardSlot g_slots[kGuardSlots];
std::atomic<bool> g_lost{false};
char g_lostPath[kPathMax] = {};
volatile sig_atomic_t g_signal = 0;
uintptr_t g_pageSize = 4096;
bool g_installed = false;
// Posted by the first termination signal (sem_post is safe in a handler).
sem_t g_termSem;
std::atomic<bool> g_semReady{false};

void OnTerminate(int sig) {
    if (g_signal != 0) {
        // Asked twice: the default action, now.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_signal = sig;
    if (g_semReady.load()) ::sem_post(&g_termSem);
}

void OnBusError(int, siginfo_t* info, void*) {
    const uintptr_t addr = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardSlot& s : g_slots) {
        const uintptr_t base = s.base.load(std::memory_order_acquire);
        if (base <= kClaimed || addr < base || addr - base >= s.size) continue;
        // Zero pages in place of the part of the file that is gone: the read
        // that faulted, and every later one there, finds zeros, which the
        // readers treat as damaged content.
        const uintptr_t from = addr & ~(g_pageSize - 1);
        const uintptr_t to = (base + s.size + g_pageSize - 1) & ~(g_pageSize - 1);
        void* p = ::mmap(reinterpret_cast<void*>(from), to - from, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (p == MAP_FAILED) break;
        if (!g_lost.exchange(true)) std::memcpy(g_lostPath, s.path, kPathMax);
        return;
    }
    // Not a guarded mapping: the default action when the read is retried.
    std::signal(SIGBUS, SIG_DFL);
}

void Install(int sig, void (*handler)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void EndRequestsCatch() {
    if (g_installed) return;
    g_installed = true;
    if (::sem_init(&g_termSem, 0, 0) == 0) g_semReady.store(true);
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0) g_pageSize = static_cast<uintptr_t>(page);
    Install(SIGTERM, OnTerminate);
    Install(SIGINT, OnTerminate);
    Install(SIGHUP, OnTerminate);
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = OnBusError;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(SIGBUS, &sa, nullptr);
}

int TerminationSignal() { return g_signal; }

const char* TerminationSignalName() {
    switch (g_signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "no signal";
    }
}

bool TerminationWait(int timeoutMs) {
    if (g_signal != 0) return true;
    if (!g_semReady.load()) {
        ::usleep(static_cast<useconds_t>(timeoutMs) * 1000);
        return g_signal != 0;
    }
    timespec until;
    ::clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeoutMs / 1000;
    until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    while (::sem_timedwait(&g_termSem, &until) != 0 && errno == EINTR) {
    }
    return g_signal != 0;
}

void TerminationWaitWake() {
    if (g_semReady.load()) ::sem_post(&g_termSem);
}

void MappingGuard(const uint8_t* base, size_t size, const char* path) {
    if (!base || size == 0) return;
    for (GuardSlot& s : g_slots) {
        // Claimed with a marker first, so two threads never fill one slot.
        uintptr_t expected = 0;
        if (!s.base.compare_exchange_strong(expected, kClaimed)) continue;
        s.size = size;
        std::strncpy(s.path, path ? path : "", kPathMax - 1);
        s.path[kPathMax - 1] = '\0';
        s.base.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
        return;
    }
}

void MappingUnguard(const uint8_t* base) {
    if (!base) return;
    for (GuardSlot& s : g_slots) {
        if (s.base.load(std::memory_order_relaxed) == reinterpret_cast<uintptr_t>(base)) {
            s.base.store(0, std::memory_order_release);
            return;
        }
    }
}

const char* MappingLost() { return g_lost.load() ? g_lostPath : nullptr; }

void EndRequestsResetForTest() {
    g_signal = 0;
    g_lost.store(false);
}

}  // namespace platform
