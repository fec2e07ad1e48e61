#include "skinning/imaging/PictureDecodeAhead.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/PlainPng.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinXml.h"

namespace {

// A skin of many or large pictures gets only its first ones decoded ahead.
constexpr int kMaxFiles = 128;
constexpr qint64 kMaxFileBytes = 8LL * 1024 * 1024;

// The files the skin's file elements name, in document order, each with the number of
// elements naming it.
std::vector<std::pair<QByteArray, int>> FilesNamedBy(const QString& skinText,
                                                     CSkinFileReader* reader) {
    // Only a look for file names: the build parses, checks and reports.
    pugi::xml_document document;
    const QByteArray utf8 = CSkinDocument::TextBytes(skinText);
    if (!document.load_buffer(utf8.constData(), size_t(utf8.size()), SkinParseOptions())) return {};
    std::vector<std::pair<QByteArray, int>> files;
    constexpr size_t kNotRead = size_t(-1);
    std::map<QString, size_t> seen;  // by name: the file's place in files, or kNotRead
    qint64 total = 0;
    bool full = false;
    for (const pugi::xpath_node& found : document.select_nodes("//file")) {
        QString name;
        if (!XmlReadString(found.node(), "filename", name) || name.isEmpty()) continue;
        const auto [it, first] = seen.emplace(name, kNotRead);
        if (!first) {
            if (it->second != kNotRead) ++files[it->second].second;
            continue;
        }
        if (full) continue;
        std::optional<QByteArray> bytes = reader->Read(name);
        if (!bytes) continue;
        total += bytes->size();
        if (total > kMaxFileBytes || files.size() == kMaxFiles) {
            full = true;
            continue;
        }
        it->second = files.size();
        files.emplace_back(std::move(*bytes), 1);
    }
    return files;
}

// The worker reads the files the skin text names (with a reader of its own, so the thread
// that opened the skin goes on to start Qt at once) and decodes them.
class CPictureDecodeAhead {
public:
    CPictureDecodeAhead(QString skinText, std::unique_ptr<CSkinFileReader> reader)
        : m_worker([this, text = std::move(skinText), reader = std::move(reader)] {
              Run(text, reader.get());
          }) {}
    ~CPictureDecodeAhead() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_worker.join();
    }
    CPictureDecodeAhead(const CPictureDecodeAhead&) = delete;
    CPictureDecodeAhead& operator=(const CPictureDecodeAhead&) = delete;

    // The picture is shared until the last element naming its file takes it, which gets it
    // alone: drawing on it then needs no copy.
    std::optional<QImage> Find(const QByteArray& bytes) {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_listed || m_stop; });
        if (!m_listed) return std::nullopt;
        for (Picture& picture : m_pictures) {
            if (picture.uses == 0 || picture.bytes != bytes) continue;  // taken, or others
            m_done.wait(lock, [&] { return picture.decoded || m_stop; });
            // Stopped before it, or a kind the worker leaves to Qt's reader.
            if (!picture.decoded || picture.image.isNull()) return std::nullopt;
            if (--picture.uses > 0) return picture.image;
            return std::exchange(picture.image, QImage());
        }
        return std::nullopt;
    }

private:
    struct Picture {
        QByteArray bytes;  // never changed once listed
        QImage image;
        int uses;  // takes still to come
        bool decoded;
    };

    void Run(const QString& skinText, CSkinFileReader* reader) {
        std::vector<Picture> pictures;
        for (auto& [bytes, uses] : FilesNamedBy(skinText, reader))
            pictures.push_back({std::move(bytes), {}, uses, false});
        {
            const std::lock_guard lock(m_mutex);
            m_pictures = std::move(pictures);
            m_listed = true;
            m_done.notify_all();
        }
        for (Picture& picture : m_pictures) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_stop) break;
            }
            QImage image = DecodePlainPng(picture.bytes).value_or(QImage());
            // In the form the build keeps pictures in (for an opaque picture only a change
            // of name), here rather than on a copy in the build.
            EnsureArgb32(&image);
            const std::lock_guard lock(m_mutex);
            picture.image = std::move(image);
            picture.decoded = true;
            m_done.notify_all();
        }
        // Whoever waits for a picture not decoded learns that it will not come.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_done.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<Picture> m_pictures;  // once listed, never resized
    bool m_listed = false;
    bool m_stop = false;
    std::thread m_worker;  // last: it starts when everything else is made
};

std::unique_ptr<CPictureDecodeAhead>& Ahead() {
    static std::unique_ptr<CPictureDecodeAhead> ahead;
    return ahead;
}

}  // namespace

void DecodeSkinPicturesAhead(const QString& skinText) {
    Ahead().reset();
    Ahead() = std::make_unique<CPictureDecodeAhead>(skinText, std::make_unique<CSkinFileReader>());
}

std::optional<QImage> SkinPictureDecodedAhead(const QByteArray& bytes) {
    return Ahead() ? Ahead()->Find(bytes) : std::nullopt;
}

void DropSkinPicturesDecodedAhead() {
    Ahead().reset();
}
