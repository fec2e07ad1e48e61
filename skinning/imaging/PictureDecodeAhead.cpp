#include "skinning/imaging/PictureDecodeAhead.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "skinning/imaging/PlainPng.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinXml.h"

namespace {

// A skin of many or large pictures gets only its first ones decoded ahead: the files are
// read before Qt starts, on the way to the first frame.
constexpr int kMaxFiles = 128;
constexpr qint64 kMaxFileBytes = 8LL * 1024 * 1024;

class CPictureDecodeAhead {
public:
    explicit CPictureDecodeAhead(std::vector<QByteArray> files) {
        for (QByteArray& bytes : files) m_pictures.push_back({std::move(bytes), {}, false});
        m_worker = std::thread([this] { Run(); });
    }
    ~CPictureDecodeAhead() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_worker.join();
    }
    CPictureDecodeAhead(const CPictureDecodeAhead&) = delete;
    CPictureDecodeAhead& operator=(const CPictureDecodeAhead&) = delete;

    std::optional<QImage> Find(const QByteArray& bytes) {
        std::unique_lock lock(m_mutex);
        for (const Picture& picture : m_pictures) {
            if (picture.bytes != bytes) continue;
            m_done.wait(lock, [&] { return picture.decoded || m_stop; });
            // Stopped before it, or a kind the worker leaves to Qt's reader.
            if (!picture.decoded || picture.image.isNull()) return std::nullopt;
            return picture.image;
        }
        return std::nullopt;
    }

private:
    struct Picture {
        QByteArray bytes;  // never changed once the worker runs
        QImage image;
        bool decoded;
    };

    void Run() {
        for (Picture& picture : m_pictures) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_stop) break;
            }
            QImage image = DecodePlainPng(picture.bytes).value_or(QImage());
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

    std::vector<Picture> m_pictures;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_worker;
};

std::unique_ptr<CPictureDecodeAhead>& Ahead() {
    static std::unique_ptr<CPictureDecodeAhead> ahead;
    return ahead;
}

std::vector<QByteArray> FilesNamedBy(const QString& skinText) {
    // Only a look for file names: the build parses, checks and reports.
    pugi::xml_document document;
    const QByteArray utf8 = CSkinDocument::TextBytes(skinText);
    if (!document.load_buffer(utf8.constData(), size_t(utf8.size()), SkinParseOptions()))
        return {};
    std::vector<QByteArray> files;
    std::set<QString> seen;
    qint64 total = 0;
    for (const pugi::xpath_node& found : document.select_nodes("//file")) {
        QString name;
        if (!XmlReadString(found.node(), "filename", name) || name.isEmpty() ||
            !seen.insert(name).second)
            continue;
        std::optional<QByteArray> bytes = ReadSkinFileBytes(name);
        if (!bytes) continue;
        total += bytes->size();
        if (total > kMaxFileBytes) break;
        files.push_back(std::move(*bytes));
        if (files.size() == kMaxFiles) break;
    }
    return files;
}

}  // namespace

void DecodeSkinPicturesAhead(const QString& skinText) {
    Ahead().reset();
    std::vector<QByteArray> files = FilesNamedBy(skinText);
    if (!files.empty()) Ahead() = std::make_unique<CPictureDecodeAhead>(std::move(files));
}

std::optional<QImage> SkinPictureDecodedAhead(const QByteArray& bytes) {
    return Ahead() ? Ahead()->Find(bytes) : std::nullopt;
}

void DropSkinPicturesDecodedAhead() {
    Ahead().reset();
}
