/*
 * Adds each phase's own time into a fixed array indexed by Phase. The innermost open Scope is kept
 * in g_current, and each Scope links to the one it interrupted through m_outer. Enter charges the
 * outer scope its time up to now and takes over. Leave charges itself and restarts the outer
 * scope's clock, so nested time is counted once. FirstFramePainted prints every phase, and what
 * remains of the elapsed time, a single time.
 */
#include "platform/StartupTrace.h"

#include <time.h>
#include <unistd.h>

#include <QtGlobal>
#include <array>
#include <cstdio>
#include <thread>

namespace StartupTrace {
namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's libraries are set up, just before main.
const Clock::time_point g_start = Clock::now();
// OnStartThread compares against this, so a Scope made on another thread stays inactive and never
// touches the unguarded globals below.
const std::thread::id g_startThread = std::this_thread::get_id();

constexpr const char* kPhaseNames[] = {
    "Qt and platform",  "settings",        "string lookups", "archive reading",
    "picture decoding", "skin cache",      "text and fonts", "region and cache",
    "adapters",         "window creation", "painting",
};
static_assert(std::size(kPhaseNames) == static_cast<size_t>(Phase::Count));

// Only the start thread adds to these totals.
std::array<Clock::duration, static_cast<size_t>(Phase::Count)> g_spent{};
Scope* g_current = nullptr;  // start-up runs on the GUI thread alone
bool g_reported = false;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double ResidentMiB() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // The second field of statm is the resident page count; a failed read reports 0 MiB.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    // Pages times page size: 25600 pages of 4096 bytes make 100 MiB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Processor time the calling thread has used: beside the wall-clock time, it tells the
// program's own work from waiting for a busy machine.
double ThreadMilliseconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

}  // namespace

bool OnStartThread() {
    return std::this_thread::get_id() == g_startThread;
}

bool Enabled() {
    static const bool enabled = qEnvironmentVariableIntValue("FITSCOUT_TRACE_STARTUP") == 1;
    return enabled;
}

void Mark(const char* what) {
    if (!Enabled()) return;
    std::fprintf(stderr, "startup %8.2f ms %7.1f MiB %8.2f ms processor  %s\n",
                 Milliseconds(Clock::now() - g_start), ResidentMiB(), ThreadMilliseconds(), what);
}

void FirstFramePainted() {
    if (!Enabled() || g_reported) return;
    g_reported = true;
    Mark("first frame painted");
    Clock::duration rest = Clock::now() - g_start;
    for (size_t i = 0; i < g_spent.size(); ++i) {
        std::fprintf(stderr, "startup phase %-18s %8.2f ms\n", kPhaseNames[i],
                     Milliseconds(g_spent[i]));
        // What is left after every phase is subtracted is time charged to no phase.
        rest -= g_spent[i];
    }
    std::fprintf(stderr, "startup phase %-18s %8.2f ms\n", "rest", Milliseconds(rest));
}

void Scope::Enter(Phase phase) {
    const Clock::time_point now = Clock::now();
    m_active = true;
    m_phase = phase;
    m_since = now;
    m_outer = g_current;
    // Pauses the outer phase: if it was entered at 0 ms and an inner phase starts at 10 ms, the
    // outer phase banks 10 ms.
    if (m_outer) g_spent[static_cast<size_t>(m_outer->m_phase)] += now - m_outer->m_since;
    g_current = this;
}

void Scope::Leave() {
    const Clock::time_point now = Clock::now();
    g_spent[static_cast<size_t>(m_phase)] += now - m_since;
    g_current = m_outer;
    // Resumes the outer clock: an inner phase leaving at 25 ms took 15 ms, and the outer phase
    // counts again from 25 ms.
    if (m_outer) m_outer->m_since = now;
}

}  // namespace StartupTrace
