#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinXml.h"

void InitFuzzEnvironment() {
    static const bool ready = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
        // Nothing a target does reaches the user's profile.
        static QTemporaryDir profile;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile.path());
        // Message boxes are part of what the readers do with bad input; here they go nowhere.
        SetMessageSink([](const QString&, UINT) { return static_cast<int>(IDOK); });
        return true;
    }();
    (void)ready;
}

void DeleteDestroyedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every event posted meanwhile too: Qt looks through the whole queue for each new one,
    // so a queue growing from input to input made every input slower than the last.
    QCoreApplication::sendPostedEvents();
}

void OpenBuiltInSkin() {
    OpenSkinArchiveResource();
}

void OpenBuiltInSkinOnce() {
    static const bool opened = [] {
        OpenBuiltInSkin();
        return true;
    }();
    (void)opened;
}

QByteArray InputBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString InputSkinText(const std::uint8_t* data, std::size_t size) {
    return SkinBytesToText(InputBytes(data, size));
}

void ForEachSkinNode(const std::uint8_t* data, std::size_t size, const char* pattern,
                     const std::function<void(pugi::xml_node)>& read) {
    if (size > kMaxFuzzInput) return;
    CSkinDocument document;
    if (!document.Parse(InputSkinText(data, size))) return;
    try {
        for (const pugi::xml_node& node : XmlSelectNodes(document.Root(), pattern)) read(node);
    } catch (const CSkinError&) {
    }
}
