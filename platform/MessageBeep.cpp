/*
 * Sends each beep to a replaceable static sink, or to the Qt bell when the sink is empty; the
 * answer is always true.
 */
#include "platform/MessageBeep.h"

#include <QApplication>
#include <utility>

namespace {
BeepSink& Sink() {
    static BeepSink sink;
    return sink;
}
}  // namespace

bool MessageBeep(UINT type) {
    if (Sink())
        Sink()(type);
    else
        QApplication::beep();
    return true;
}

BeepSink SetBeepSink(BeepSink sink) {
    return std::exchange(Sink(), std::move(sink));
}
