// The application's start: the window system it asks for, and what the programs it starts
// inherit.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include "platform/WinApp.h"

namespace {

// Passes the strings to ApplicationArguments as a C argv, checks that the result ends in a null
// entry, and returns the entries before it. The const_cast only fits the char* type argv uses.
QStringList Arguments(std::vector<const char*> given) {
    std::vector<char*> argv;
    for (const char* a : given) argv.push_back(const_cast<char*>(a));
    const std::vector<char*> made = ApplicationArguments(int(argv.size()), argv.data());
    QStringList list;
    EXPECT_EQ(made.back(), nullptr) << "null-terminated, as argv is";
    for (size_t i = 0; i + 1 < made.size(); ++i) list << QString::fromLocal8Bit(made[i]);
    return list;
}

TEST(ApplicationArguments, X11IsChosenOnTheCommandLineAndTheEnvironmentIsLeftAsItWas) {
    // Saved together with whether it was set at all, so the end restores an unset variable as
    // unset rather than as empty.
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    const bool hadSaved = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");

    qunsetenv("QT_QPA_PLATFORM");
    // With no choice anywhere, "-platform xcb" is appended to the arguments instead of being set
    // in the environment.
    EXPECT_EQ(Arguments({"fitscout"}), QStringList({"fitscout", "-platform", "xcb"}));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        << "programs started later must not inherit our choice";
    // The user's own choice wins, on the command line or in the environment.
    EXPECT_EQ(Arguments({"fitscout", "-platform", "wayland"}),
              QStringList({"fitscout", "-platform", "wayland"}));
    EXPECT_EQ(Arguments({"fitscout", "--platform", "offscreen"}),
              QStringList({"fitscout", "--platform", "offscreen"}));
    qputenv("QT_QPA_PLATFORM", "wayland");
    // A platform chosen in the environment also leaves the arguments untouched.
    EXPECT_EQ(Arguments({"fitscout"}), QStringList({"fitscout"}));
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "wayland");

    if (hadSaved)
        qputenv("QT_QPA_PLATFORM", saved);
    else
        qunsetenv("QT_QPA_PLATFORM");
}

}  // namespace
