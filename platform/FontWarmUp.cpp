/*
 * Runs FcInit at most once on a worker held by a function-local static, whose destructor joins the
 * worker when statics are destroyed at exit.
 */
#include "platform/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

struct WarmUp {
    std::thread worker;
    ~WarmUp() {
        if (worker.joinable()) worker.join();
    }
};

WarmUp& State() {
    static WarmUp state;
    return state;
}

}  // namespace

void StartFontConfigurationWarmUp() {
    static const bool started = [] {
        State().worker = std::thread([] { FcInit(); });
        return true;
    }();
    (void)started;
}
