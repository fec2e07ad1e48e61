/*
 * Parses skin XML with pugixml after a strict well-formedness check, which the skin cache can
 * remember per text, and maps nodes back to line numbers. Parse turns the text into UTF-8 without
 * a byte-order mark, clears the earlier tree, checks and loads it, then builds and registers the
 * name index, records where each line starts and registers the document in a process-wide map.
 * SkinLineOf finds that document from any of its nodes through the map. Clear, also run by the
 * destructor, undoes both registrations. SkinDeclaresBrowser parses on its own, with no strict
 * check.
 */
#include "skinning/resources/SkinDocument.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "skinning/resources/SkinCache.h"
#include "skinning/resources/SkinMessage.h"
#include "skinning/resources/XmlWellFormedness.h"

namespace {

// The UTF-8 encoding of U+FEFF.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Line and column (both from 1) of a byte offset in a UTF-8 buffer; columns count
// characters, not bytes.
void LineAndColumn(const QByteArray& utf8, std::ptrdiff_t offset, int* line, int* column) {
    *line = 1;
    *column = 1;
    const qsizetype end = std::min<qsizetype>(offset, utf8.size());
    for (qsizetype i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') {
            ++*line;
            *column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++*column;
        }
    }
}

// The parsed documents by their document node, so that a node finds the lines of its text.
std::unordered_map<const void*, const CSkinDocument*>& OpenDocuments() {
    // Keys are the pugi document objects; Clear removes each document's entry.
    static std::unordered_map<const void*, const CSkinDocument*> documents;
    return documents;
}

QString DescribeParseError(const pugi::xml_parse_result& result, const QByteArray& utf8) {
    int line = 0;
    int column = 0;
    LineAndColumn(utf8, result.offset, &line, &column);
    return QStringLiteral("%1 at line %2, column %3.")
        .arg(QString::fromUtf8(result.description()), QString::number(line),
             QString::number(column));
}

}  // namespace

unsigned int SkinParseOptions() {
    // Comments and processing instructions are kept as nodes along with pugixml's defaults.
    return pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
}

CSkinDocument::~CSkinDocument() {
    Clear();
}

void CSkinDocument::Clear() {
    // An index exists only after a successful parse, so only then is there one to unregister.
    if (m_index) UnregisterSkinNameIndex(m_doc);
    OpenDocuments().erase(m_doc.internal_object());
    m_index.reset();
    m_lineStarts.clear();
    m_doc.reset();
}

int CSkinDocument::LineOf(pugi::xml_node node) const {
    // 0 means the line is unknown: a null node, the document node, no parsed text, or no offset.
    if (!node || node.type() == pugi::node_document || m_lineStarts.empty()) return 0;
    const std::ptrdiff_t offset = node.offset_debug();
    if (offset < 0) return 0;
    // upper_bound counts the line starts at or before the offset, which is the line from 1:
    // "a\nbc\n" has starts {0, 2, 5}, and offset 3 gives 2.
    return int(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) -
               m_lineStarts.begin());
}

int SkinLineOf(pugi::xml_node node) {
    if (!node) return 0;
    // Nodes of a document not parsed through Parse give 0.
    const auto it = OpenDocuments().find(node.root().internal_object());
    return it == OpenDocuments().end() ? 0 : it->second->LineOf(node);
}

int ReasonLine(const QString& reason) {
    // Any reason containing "at line N" gives N, and 0 otherwise.
    static const QRegularExpression line(QStringLiteral("at line (\\d+)"));
    const QRegularExpressionMatch match = line.match(reason);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QByteArray CSkinDocument::TextBytes(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    // A byte-order mark that survived decoding would otherwise sit before the root.
    if (utf8.startsWith(kUtf8Bom)) utf8.remove(0, 3);
    return utf8;
}

bool CSkinDocument::IsBuiltInSkinText(const QByteArray& utf8) {
    return QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex() ==
           FITSCOUT_BUILTIN_SKIN_TEXT_SHA256;
}

bool CSkinDocument::CheckWellFormedOnce(const QByteArray& utf8, QString* reason) {
    // The built-in skin's text was found well-formed before the program was built.
    if (IsBuiltInSkinText(utf8)) return true;
    // A text found well-formed once is so for good: with the skin cache on, the strict
    // parser looks at each skin text once, not on every start.
    std::optional<QByteArray> key;
    if (SkinCacheInstalled()) {
        // The key includes the program stamp, so a new build checks each text again.
        CSkinCacheKey text("well-formed skin text");
        text.Add(utf8);
        key = text.Name();
        if (IsKnownWellFormed(*key)) return true;
    }
    if (std::optional<QString> problem = CheckXmlWellFormed(utf8)) {
        if (reason) *reason = *problem;
        return false;
    }
    // Remembered only after the check passes with the cache on, and written by the next flush.
    if (key) KeepWellFormed(*key);
    return true;
}

bool CSkinDocument::Parse(const QString& text, QString* reason) {
    const QByteArray utf8 = TextBytes(text);
    // Cleared after converting, so a failed check or parse leaves an empty document.
    Clear();
    if (!CheckWellFormedOnce(utf8, reason)) return false;
    const pugi::xml_parse_result result =
        m_doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), SkinParseOptions(),
                          pugi::encoding_utf8);
    if (result) {
        m_index = std::make_unique<CSkinNameIndex>(m_doc);
        RegisterSkinNameIndex(m_doc, m_index.get());
        // The first line starts at 0, and each later one at the byte after a newline.
        m_lineStarts.push_back(0);
        for (qsizetype i = 0; i < utf8.size(); ++i)
            if (utf8[i] == '\n') m_lineStarts.push_back(i + 1);
        OpenDocuments()[m_doc.internal_object()] = this;
        return true;
    }
    if (reason) *reason = DescribeParseError(result, utf8);
    // Drops whatever partial tree was built; nothing has been registered yet.
    m_doc.reset();
    return false;
}

bool CSkinDocument::LoadXml(const QString& text) {
    QString reason;
    if (Parse(text, &reason)) return true;
    // The message is placed at the line named in the reason, or at 0 when it names none.
    AfxMessageBox(QStringLiteral("Failed to load DOM. %1").arg(reason), MB_OK,
                  SkinPlaceAtLine(ReasonLine(reason)));
    return false;
}

bool SkinDeclaresBrowser(const QString& text) {
    pugi::xml_document document;
    const QByteArray utf8 = CSkinDocument::TextBytes(text);
    // Text that pugixml cannot parse declares no browser.
    if (!document.load_buffer(utf8.constData(), size_t(utf8.size()), SkinParseOptions()))
        return false;
    // True when any element anywhere in the document is named "browser".
    return document.find_node([](pugi::xml_node node) {
        return node.type() == pugi::node_element && std::strcmp(node.name(), "browser") == 0;
    }) != pugi::xml_node();
}
