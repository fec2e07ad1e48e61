// Start-up of the real program against a bare Qt window showing the same background
// picture, measured from outside on the current X display (run it under
// scripts/with-display). The two programs start alternately, each run in a fresh process;
// the order flips every round so that a drifting machine load falls on both alike.
//
// For each run it takes, from just before the process is started:
//   mapped   the first of the program's windows is mapped;
//   painted  the first frame: a window of the picture's size is mapped and every window
//            the program has mapped has been drawn into (X Damage);
//   cpu      the processor time the program's threads had used when that frame was seen:
//            unlike the times, it hardly changes with what else the machine runs;
//   memory   the program's resident size a while (--settle-ms) after that frame.
// It prints every run, the medians, and the program's medians as multiples of the bare
// window's. It reports and never fails on the figures; it fails only when a program does
// not show its window.
//
//   bench_startup_window [--runs N] [--settle-ms MS] [--program PATH] [--bare PATH]
//                        [--picture PATH]
//
// The programs run in an empty working folder with their own XDG config and cache
// folders, so the user's profile and cache are left alone; one uncounted run of each
// comes first, which also fills the program's region cache and skin cache as any second
// start finds them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessMemory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options {
    int runs = 9;
    int settleMs = 1500;
    std::string program = FITSCOUT_PROGRAM;
    std::string bare = BARE_WINDOW_PROGRAM;
    std::string picture = BACKGROUND_PICTURE;
    int width = 587;
    int height = 366;
};

struct Sample {
    double mappedMs = 0;
    double paintedMs = 0;
    double cpuMs = 0;
    double residentMiB = 0;
};

// Processor time of every thread of process pid so far, from the scheduler's statistics.
double ProcessorMs(long pid) {
    double total = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long onCpuNs = 0;
        if (stat >> onCpuNs) total += onCpuNs / 1e6;
    }
    return total;
}

// One connection to the X server that sees every top-level window come and go, and gets
// a damage report the first time each is drawn into.
class Display {
public:
    bool Open() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present) return false;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_connection,
                                            xcb_damage_query_version(m_connection, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = InternAtom("_NET_WM_PID");
        xcb_flush(m_connection);
        return true;
    }
    ~Display() {
        if (m_connection) xcb_disconnect(m_connection);
    }

    // Waits for the first frame of process pid. Nothing when it does not come in time.
    std::optional<Sample> WaitForFirstFrame(long pid, Clock::time_point start, int width,
                                            int height) {
        m_windows.clear();
        Sample sample;
        bool anyMapped = false;
        while (MillisecondsSince(start) < 20000) {
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (!xcb_connection_has_error(m_connection)) poll(&fd, 1, 100);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                Handle(event, pid);
                free(event);
            }
            if (!anyMapped && AnyMapped()) {
                anyMapped = true;
                sample.mappedMs = MillisecondsSince(start);
            }
            if (FrameComplete(width, height)) {
                sample.paintedMs = MillisecondsSince(start);
                sample.cpuMs = ProcessorMs(pid);
                return sample;
            }
        }
        return std::nullopt;
    }

private:
    struct Window {
        bool ours = false;  // known to belong to the process waited for
        bool mapped = false;
        bool painted = false;
        int width = 0;
        int height = 0;
    };

    xcb_atom_t InternAtom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }

    long WindowPid(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        free(reply);
        return pid;
    }

    void Handle(const xcb_generic_event_t* event, long pid) {
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent != m_root) return;
            Window& window = m_windows[created->window];
            window.width = created->width;
            window.height = created->height;
            // Reports once, at the first drawing; that is all that is asked of it.
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(m_connection);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configured = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            const auto it = m_windows.find(configured->window);
            if (it == m_windows.end()) return;
            it->second.width = configured->width;
            it->second.height = configured->height;
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            const auto it = m_windows.find(mapped->window);
            if (it == m_windows.end()) return;
            it->second.mapped = true;
            it->second.ours = WindowPid(mapped->window) == pid;
        } else if (type == m_damageEvent) {
            const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            const auto it = m_windows.find(damaged->drawable);
            if (it != m_windows.end()) it->second.painted = true;
        }
    }

    bool AnyMapped() const {
        return std::any_of(m_windows.begin(), m_windows.end(), [](const auto& entry) {
            return entry.second.ours && entry.second.mapped;
        });
    }

    bool FrameComplete(int width, int height) const {
        bool main = false;
        for (const auto& [id, window] : m_windows) {
            if (!window.ours || !window.mapped) continue;
            if (!window.painted) return false;
            main = main || (window.width == width && window.height == height);
        }
        return main;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    std::map<xcb_window_t, Window> m_windows;
};

// The environment of the programs: this one's, with private config and cache folders.
std::vector<std::string> ChildEnvironment(const std::filesystem::path& home) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0 &&
            std::strncmp(*entry, "XDG_CACHE_HOME=", 15) != 0)
            entries.emplace_back(*entry);
    entries.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    entries.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt asks for one and complains without it.
        const std::filesystem::path runtime = home / "runtime";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        entries.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    }
    return entries;
}

std::optional<Sample> RunOnce(Display& display, const Options& options,
                              const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return std::nullopt;
    std::optional<Sample> sample =
        display.WaitForFirstFrame(pid, start, options.width, options.height);
    if (sample) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
        sample->residentMiB = ResidentKiB(pid) / 1024.0;
    }
    // Ended by a signal, the program opens no report.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return sample;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--runs")
            options->runs = std::max(1, std::atoi(value.c_str()));
        else if (name == "--settle-ms")
            options->settleMs = std::max(0, std::atoi(value.c_str()));
        else if (name == "--program")
            options->program = value;
        else if (name == "--bare")
            options->bare = value;
        else if (name == "--picture")
            options->picture = value;
        else
            return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--settle-ms MS] [--program PATH] [--bare PATH] "
                     "[--picture PATH]\n",
                     argv[0]);
        return 2;
    }
    Display display;
    if (!display.Open()) {
        std::fprintf(stderr,
                     "no X display with the Damage extension (run under "
                     "scripts/with-display)\n");
        return 2;
    }
    char folder[] = "/tmp/fitscout-startup-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    const std::filesystem::path home(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(home);  // no skin.zip or skin/ folder beside the program
    const std::vector<std::string> environment = ChildEnvironment(home);

    struct Kind {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<Sample> samples;
    };
    Kind kinds[] = {{"bare", {options.bare, options.picture}, {}},
                    {"program", {options.program}, {}}};

    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("%-6s %-8s %10s %11s %8s %12s\n", "round", "kind", "mapped ms", "painted ms",
                "cpu ms", "memory MiB");
    int status = 0;
    for (int round = 0; round <= options.runs && status == 0; ++round) {
        for (int k = 0; k < 2; ++k) {
            Kind& kind = kinds[(round + k) % 2];
            const std::optional<Sample> sample =
                RunOnce(display, options, kind.arguments, environment);
            if (!sample) {
                std::fprintf(stderr, "%s showed no window\n", kind.arguments[0].c_str());
                status = 1;
                break;
            }
            if (round == 0) continue;  // warming up
            kind.samples.push_back(*sample);
            std::printf("%-6d %-8s %10.1f %11.1f %8.1f %12.1f\n", round, kind.name,
                        sample->mappedMs, sample->paintedMs, sample->cpuMs, sample->residentMiB);
            std::fflush(stdout);
        }
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(home);
    if (status != 0) return status;

    auto median = [](const Kind& kind, double Sample::*field) {
        std::vector<double> values;
        for (const Sample& sample : kind.samples) values.push_back(sample.*field);
        return Median(values);
    };
    std::printf("\nmedians of %d runs each\n", options.runs);
    std::printf("%-8s %10s %11s %8s %12s\n", "kind", "mapped ms", "painted ms", "cpu ms",
                "memory MiB");
    for (const Kind& kind : kinds)
        std::printf("%-8s %10.1f %11.1f %8.1f %12.1f\n", kind.name, median(kind, &Sample::mappedMs),
                    median(kind, &Sample::paintedMs), median(kind, &Sample::cpuMs),
                    median(kind, &Sample::residentMiB));
    const auto ratio = [&](double Sample::*field) {
        const double bare = median(kinds[0], field);
        return bare > 0 ? median(kinds[1], field) / bare : 0;
    };
    std::printf("\nratio time to first mapped window, against the bare window   %.2f\n",
                ratio(&Sample::mappedMs));
    std::printf(
        "ratio time to first painted frame, against the bare window   %.2f  (goal <= 1.25)\n",
        ratio(&Sample::paintedMs));
    std::printf("ratio processor time to that frame, against the bare window  %.2f\n",
                ratio(&Sample::cpuMs));
    std::printf(
        "ratio resident memory, against the bare window               %.2f  (goal <= 1.20)\n",
        ratio(&Sample::residentMiB));
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
