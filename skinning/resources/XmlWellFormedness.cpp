#include "skinning/resources/XmlWellFormedness.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QSet>
#include <climits>
#include <memory>

namespace {

struct Problem {
    QString message;
    int line = 0;
    int column = 0;
    int code = 0;  // the parser's error number, 0 for our own
};

// The parser's words are its own jargon; for the mistakes skin authors make most, a plain
// sentence says what to write instead.
QString HintFor(const Problem& p) {
    switch (p.code) {
        case XML_ERR_NAME_REQUIRED:
            if (p.message.startsWith(QLatin1String("xmlParseEntityRef")))
                return QStringLiteral("A bare \"&\" is not allowed: write \"&amp;\".");
            if (p.message.startsWith(QLatin1String("StartTag")))
                return QStringLiteral("A \"<\" in a text starts a tag: write \"&lt;\".");
            return {};
        case XML_ERR_ENTITYREF_SEMICOL_MISSING:
            return QStringLiteral(
                "An entity ends with \";\"; for a \"&\" itself, write \"&amp;\".");
        case XML_ERR_UNDECLARED_ENTITY:
        case XML_WAR_UNDECLARED_ENTITY:
            return QStringLiteral(
                "XML knows only &amp; &lt; &gt; &quot; &apos; and numbers such as &#160;.");
        case XML_ERR_TAG_NAME_MISMATCH:
            return QStringLiteral(
                "A tag is left open or an end tag is misspelt: each <name> needs its </name>.");
        case XML_ERR_TAG_NOT_FINISHED:
        case XML_ERR_GT_REQUIRED:
            return QStringLiteral("A tag is left open: each <name> needs its </name>.");
        case XML_ERR_DOCUMENT_END:
            return QStringLiteral(
                "Only one root element is allowed: keep everything inside the first one.");
        case XML_ERR_LT_IN_ATTRIBUTE:
            return QStringLiteral("A \"<\" in an attribute value: write \"&lt;\".");
        case XML_ERR_ATTRIBUTE_NOT_STARTED:
        case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
            return QStringLiteral("Attribute values need quotes: id=\"main\".");
        case XML_ERR_ATTRIBUTE_REDEFINED:
            return QStringLiteral("An element may give each attribute once.");
        case XML_ERR_HYPHEN_IN_COMMENT:
            return QStringLiteral("A comment may not hold \"--\".");
        case XML_ERR_COMMENT_NOT_FINISHED:
            return QStringLiteral("A comment \"<!--\" needs its \"-->\".");
        default:
            return {};
    }
}

QString Describe(const Problem& p) {
    QString text = p.message.trimmed();
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    if (p.line <= 0)
        text += QLatin1Char('.');
    else if (p.column <= 0)
        text = QStringLiteral("%1 at line %2.").arg(text).arg(p.line);
    else
        text = QStringLiteral("%1 at line %2, column %3.").arg(text).arg(p.line).arg(p.column);
    const QString hint = HintFor(p);
    return hint.isEmpty() ? text : text + QLatin1Char(' ') + hint;
}

// What one check collects while the parser runs: the first problem, and the names of the
// entities the document declares.
struct CheckState {
    std::optional<Problem> first;
    QSet<QByteArray> declared;
};

// The parser builds nothing here: it only reads, and reports through these callbacks. An
// entity the document declares is never handed back to the parser, so each use of one is
// an undefined entity to it - and refused, as skins cannot use entities of their own.
void OnEntityDeclaration(void* data, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                         xmlChar*) {
    static_cast<CheckState*>(data)->declared.insert(
        QByteArray(reinterpret_cast<const char*>(name)));
}

// Errors that leave the document well-formed still count (an undefined entity in a
// document with an external DTD is only a warning to the parser, yet its text would be
// lost), except namespace errors: skins are plain XML 1.0, where a prefix without a
// declaration is well-formed.
void OnParserMessage(void* data, xmlErrorPtr error) {
    auto* state = static_cast<CheckState*>(data);
    if (!error || state->first || error->domain == XML_FROM_NAMESPACE) return;
    const bool undefinedEntity =
        error->code == XML_ERR_UNDECLARED_ENTITY || error->code == XML_WAR_UNDECLARED_ENTITY;
    if (error->level < XML_ERR_ERROR && !undefinedEntity) return;
    QString message = QString::fromUtf8(error->message ? error->message : "Unknown XML error");
    if (undefinedEntity && error->str1 && state->declared.contains(QByteArray(error->str1))) {
        message = QStringLiteral(
                      "Entity '%1' is declared in the document; skins cannot use "
                      "entities of their own")
                      .arg(QString::fromUtf8(error->str1));
    }
    state->first = Problem{message, error->line, error->int2, error->code};
}

struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

}  // namespace

std::optional<QString> CheckXmlWellFormed(const QByteArray& utf8) {
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;

    if (utf8.size() > INT_MAX) return QStringLiteral("The text is too long.");
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
        xmlCreateMemoryParserCtxt(utf8.constData(), int(utf8.size())));
    if (!context || !context->sax) return QStringLiteral("Out of memory.");
    CheckState state;
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.entityDecl = OnEntityDeclaration;
    handler.serror = OnParserMessage;
    *context->sax = handler;
    context->userData = &state;
    // The text is UTF-8 whatever its declaration says; no option here loads anything, and
    // the parser's limits on depth and size stay.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                         XML_PARSE_IGNORE_ENC);
    xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);
    const bool parsed = xmlParseDocument(context.get()) == 0 && context->wellFormed;
    if (!state.first && !parsed) state.first = Problem{QStringLiteral("The text is not XML"), 0, 0};
    if (!state.first) return std::nullopt;
    return Describe(*state.first);
}
