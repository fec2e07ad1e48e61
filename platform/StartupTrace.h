// A trace of where start-up goes, for finding what to make cheaper. With the environment
// variable FITSCOUT_TRACE_STARTUP set to 1 the program prints to stderr, at each mark,
// the milliseconds since main, the resident memory and the processor time of the calling
// thread, and after the first frame the time spent in each phase. Off, a mark or a phase
// costs one test of a flag.
#pragma once

#include <chrono>

namespace StartupTrace {

// The phases start-up time is charged to. A phase entered inside another pauses the outer
// one, so each figure is the phase's own time.
enum class Phase {
    QtStart,
    Settings,
    StringLookup,
    Archive,
    PictureDecoding,
    SkinCache,
    TextAndFonts,
    Region,
    Adapters,
    WindowCreation,
    Painting,
    Count
};

bool Enabled();

// True on the thread that started the program, the one start-up time is charged on: work
// a worker does meanwhile is not charged to any phase.
bool OnStartThread();

// Prints a line: what happened, milliseconds since the program's start-up code ran (just
// before main), resident memory.
void Mark(const char* what);

// Prints Mark("first frame painted"), every phase's time and the rest (the event loop,
// the window system, Qt's own work), once: the first frame of a top-level window is drawn.
void FirstFramePainted();

// Time from its construction to its end is charged to phase.
class Scope {
public:
    explicit Scope(Phase phase) {
        if (Enabled() && OnStartThread()) Enter(phase);
    }
    ~Scope() {
        if (m_active) Leave();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    void Enter(Phase phase);
    void Leave();

    bool m_active = false;
    Phase m_phase = Phase::Count;
    Scope* m_outer = nullptr;
    std::chrono::steady_clock::time_point m_since;
};

}  // namespace StartupTrace
