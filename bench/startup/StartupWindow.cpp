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
// With --wayland both programs run natively on the Wayland compositor named by
// WAYLAND_DISPLAY, which must itself show in a window of the X display (weston's X11
// back end, as scripts/with-display --wayland runs it): a compositor tells nobody when a
// client maps or draws, but it draws the client's first frame into its own window, over a
// plain backdrop. The first frame is the first drawing there after which a grid of points
// finer than the picture no longer shows the backdrop everywhere; the compositor places
// the window where it likes, and no separate mapped time exists.
//
//   bench_startup_window [--runs N] [--settle-ms MS] [--program PATH] [--bare PATH]
//                        [--picture PATH] [--wayland] [--first-start] [--scale N]
//
// With --scale N both programs run at Qt scale N (QT_SCALE_FACTOR), as on a dense screen
// (give the display room: scripts/with-display --size 2560x1600). The bare window then
// shows the picture's partner for that density, name@Nx.png, where there is one: each
// draws a window of N times the picture's size at the screen's pixels.
//
// With --first-start each round also has a first start of the program: its config and
// cache folders emptied before it, as on a new installation or after an update (the skin
// cache and the region cache are then made anew). The report shows it beside the second
// start, against the same bare window.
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
#include <cmath>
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
    bool wayland = false;
    bool firstStart = false;
    double scale = 1;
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

    // Watches the window a nested Wayland compositor shows its screen in, instead of the
    // clients' own windows. False when there is none.
    bool WatchCompositor() {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !m_compositor; ++i)
            if (WindowClass(children[i]).find("Weston Compositor") != std::string::npos)
                m_compositor = children[i];
        free(tree);
        if (!m_compositor) return false;
        m_compositorDamage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, m_compositorDamage, m_compositor,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_connection);
        m_backdrop = GridPixels().front();
        return true;
    }

    // Waits until the compositor shows nothing but its backdrop: the last program's window
    // is gone from the screen.
    void WaitForEmptyCompositor() {
        const Clock::time_point start = Clock::now();
        while (m_compositor && !ShowsBackdropOnly() && MillisecondsSince(start) < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Waits for the first frame of process pid. Nothing when it does not come in time.
    std::optional<Sample> WaitForFirstFrame(long pid, Clock::time_point start, int width,
                                            int height) {
        m_windows.clear();
        m_compositorFrame = false;
        Sample sample;
        bool anyMapped = false;
        while (MillisecondsSince(start) < 20000) {
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (!xcb_connection_has_error(m_connection)) poll(&fd, 1, 100);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                Handle(event, pid);
                free(event);
            }
            if (m_compositorFrame) {
                m_compositorFrame = false;
                xcb_damage_subtract(m_connection, m_compositorDamage, XCB_NONE, XCB_NONE);
                xcb_flush(m_connection);
                if (!ShowsBackdropOnly()) {
                    sample.mappedMs = sample.paintedMs = MillisecondsSince(start);
                    sample.cpuMs = ProcessorMs(pid);
                    return sample;
                }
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

    // WM_CLASS: the instance and class names, each ended by a zero byte.
    std::string WindowClass(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
            nullptr);
        std::string name;
        if (reply)
            name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        size_t(xcb_get_property_value_length(reply)));
        free(reply);
        return name;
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
        if (m_compositor) {
            const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            if (type == m_damageEvent && damaged->drawable == m_compositor)
                m_compositorFrame = true;
            return;
        }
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

    // The compositor's screen at points 80 pixels apart, away from its edges (where the
    // pointer rests): any window of the picture's size covers several of them.
    std::vector<uint32_t> GridPixels() {
        std::vector<xcb_get_image_cookie_t> cookies;
        for (int y = 40; y < 760; y += 80)
            for (int x = 40; x < 1240; x += 80)
                cookies.push_back(xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                m_compositor, int16_t(x), int16_t(y), 1, 1,
                                                ~0u));
        std::vector<uint32_t> pixels;
        for (const xcb_get_image_cookie_t cookie : cookies) {
            xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection, cookie, nullptr);
            uint32_t pixel = 0;
            if (reply && xcb_get_image_data_length(reply) >= 4)
                std::memcpy(&pixel, xcb_get_image_data(reply), 4);
            pixels.push_back(pixel & 0xFFFFFFu);
            free(reply);
        }
        return pixels;
    }

    bool ShowsBackdropOnly() {
        const std::vector<uint32_t> pixels = GridPixels();
        return std::all_of(pixels.begin(), pixels.end(),
                           [this](uint32_t pixel) { return pixel == m_backdrop; });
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
    xcb_window_t m_compositor = 0;
    xcb_damage_damage_t m_compositorDamage = 0;
    uint32_t m_backdrop = 0;
    bool m_compositorFrame = false;  // it drew since the last look
};

// The environment of the programs: this one's, with private config and cache folders;
// on Wayland without the X display, as a Wayland desktop starts programs.
std::vector<std::string> ChildEnvironment(const std::filesystem::path& home, bool wayland,
                                          double scale) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0 &&
            std::strncmp(*entry, "XDG_CACHE_HOME=", 15) != 0 &&
            std::strncmp(*entry, "QT_SCALE_FACTOR=", 16) != 0 &&
            !(wayland && std::strncmp(*entry, "DISPLAY=", 8) == 0))
            entries.emplace_back(*entry);
    if (scale != 1) entries.push_back("QT_SCALE_FACTOR=" + std::to_string(scale));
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

    display.WaitForEmptyCompositor();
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
        else if (name == "--scale")
            options->scale = std::clamp(std::atof(value.c_str()), 1.0, 4.0);
        else
            return false;
    }
    return argc % 2 == 1;
}

// An option without a value (--wayland, --first-start); it may stand anywhere.
bool TakeFlag(int* argc, char** argv, const char* flag) {
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], flag) != 0) continue;
        std::copy(argv + i + 1, argv + *argc, argv + i);
        --*argc;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    options.wayland = TakeFlag(&argc, argv, "--wayland");
    options.firstStart = TakeFlag(&argc, argv, "--first-start");
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--settle-ms MS] [--program PATH] [--bare PATH] "
                     "[--picture PATH] [--wayland] [--first-start] [--scale N]\n",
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
    if (options.wayland && (!std::getenv("WAYLAND_DISPLAY") || !display.WatchCompositor())) {
        std::fprintf(stderr,
                     "no Wayland compositor showing in a window of the X display (run under "
                     "scripts/with-display --wayland)\n");
        return 2;
    }
    char folder[] = "/tmp/fitscout-startup-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    const std::filesystem::path home(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(home);  // no skin.zip or skin/ folder beside the program
    const std::vector<std::string> environment =
        ChildEnvironment(home, options.wayland, options.scale);
    // The window in the screen's pixels; the bare window shows the picture for them.
    options.width = int(options.width * options.scale + 0.5);
    options.height = int(options.height * options.scale + 0.5);
    if (options.scale != 1) {
        const std::filesystem::path picture(options.picture);
        const std::filesystem::path partner =
            picture.parent_path() / (picture.stem().string() + "@" +
                                     std::to_string(int(std::ceil(options.scale))) + "x" +
                                     picture.extension().string());
        if (std::filesystem::exists(partner)) options.picture = partner.string();
    }

    // A second start finds the profile and skin cache an earlier run left; a first start
    // finds neither, as on a new installation or after an update.
    struct Kind {
        const char* name;
        std::vector<std::string> arguments;
        bool firstStart = false;
        std::vector<Sample> samples;
    };
    // The bare window is told its platform; the program finds it as it would for a user.
    std::vector<std::string> bare = {options.bare, options.picture};
    if (options.wayland) bare.insert(bare.end(), {"-platform", "wayland"});
    std::vector<Kind> kinds = {{"bare", bare, false, {}}, {"second", {options.program}, false, {}}};
    if (options.firstStart) kinds.push_back({"first", {options.program}, true, {}});

    std::printf("window system: %s, scale %g\n", options.wayland ? "Wayland (weston)" : "X11",
                options.scale);
    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("%-6s %-8s %10s %11s %8s %12s\n", "round", "kind", "mapped ms", "painted ms",
                "cpu ms", "memory MiB");
    int status = 0;
    for (int round = 0; round <= options.runs && status == 0; ++round) {
        for (size_t k = 0; k < kinds.size(); ++k) {
            Kind& kind = kinds[(size_t(round) + k) % kinds.size()];
            if (kind.firstStart) {
                std::filesystem::remove_all(home / "config");
                std::filesystem::remove_all(home / "cache");
            }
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
    const auto ratio = [&](const Kind& kind, double Sample::*field) {
        const double baseline = median(kinds[0], field);
        return baseline > 0 ? median(kind, field) / baseline : 0;
    };
    std::printf("\nratios against the bare window        ");
    for (size_t k = 1; k < kinds.size(); ++k) std::printf(" %8s", kinds[k].name);
    std::printf("    goal (second, first)\n");
    const struct {
        const char* what;
        double Sample::*field;
        const char* goal;
    } rows[] = {
        {"time to first mapped window", &Sample::mappedMs, ""},
        {"time to first painted frame", &Sample::paintedMs, "<= 1.10, <= 1.25"},
        {"processor time to that frame", &Sample::cpuMs, ""},
        {"resident memory", &Sample::residentMiB, "<= 1.20, <= 1.20"},
    };
    for (const auto& row : rows) {
        std::printf("%-37s", row.what);
        for (size_t k = 1; k < kinds.size(); ++k) std::printf(" %8.2f", ratio(kinds[k], row.field));
        std::printf("    %s\n", row.goal);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}
