#include "skinning/resources/XmlWellFormedness.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>

namespace {

struct Problem {
    QString message;
    int line = 0;
    int column = 0;
};

QString Describe(const Problem& p) {
    QString text = p.message.trimmed();
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    if (p.line <= 0) return text + QLatin1Char('.');
    if (p.column <= 0) return QStringLiteral("%1 at line %2.").arg(text).arg(p.line);
    return QStringLiteral("%1 at line %2, column %3.").arg(text).arg(p.line).arg(p.column);
}

// Collects the first problem the parser reports. Errors that leave the document
// well-formed still count (an undefined entity in a document with an external DTD is only
// a warning to the parser, yet its text would be lost), except namespace errors: skins are
// plain XML 1.0, and a prefix without a declaration is well-formed there.
// data is the parser context (the tree builder needs it as its user data); the problem
// slot hangs on its private pointer.
void OnParserMessage(void* data, xmlErrorPtr error) {
    auto* first = static_cast<std::optional<Problem>*>(static_cast<xmlParserCtxt*>(data)->_private);
    if (!error || *first || error->domain == XML_FROM_NAMESPACE) return;
    if (error->level < XML_ERR_ERROR && error->code != XML_WAR_UNDECLARED_ENTITY) return;
    *first = Problem{QString::fromUtf8(error->message ? error->message : "Unknown XML error"),
                     error->line, error->int2};
}

struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// The first reference to a declared entity, in document order (only documents that
// declare entities have any).
std::optional<Problem> FindEntityReference(xmlNode* node, long elementLine) {
    for (; node; node = node->next) {
        const long line = node->type == XML_ELEMENT_NODE ? xmlGetLineNo(node) : elementLine;
        if (node->type == XML_ENTITY_REF_NODE) {
            return Problem{QStringLiteral("Entity '%1' is declared in the document; skins "
                                          "cannot use entities of their own")
                               .arg(QString::fromUtf8(reinterpret_cast<const char*>(node->name))),
                           int(line > 0 ? line : elementLine), 0};
        }
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
                if (auto found = FindEntityReference(attribute->children, line)) return found;
        }
        if (node->type != XML_DTD_NODE)
            if (auto found = FindEntityReference(node->children, line)) return found;
    }
    return std::nullopt;
}

bool DeclaresEntities(const xmlDoc* document) {
    const xmlDtd* dtd = document->intSubset;
    return dtd && (dtd->entities || dtd->pentities);
}

}  // namespace

std::optional<QString> CheckXmlWellFormed(const QByteArray& utf8) {
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;

    if (utf8.size() > INT_MAX) return QStringLiteral("The text is too long.");
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context || !context->sax) return QStringLiteral("Out of memory.");
    std::optional<Problem> problem;
    context->sax->serror = OnParserMessage;
    context->_private = &problem;
    // The text is UTF-8 whatever its declaration says; no option here loads anything or
    // lifts the parser's limits on depth and size.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocumentDeleter> document(xmlCtxtReadMemory(
        context.get(), utf8.constData(), int(utf8.size()), "skin.xml", "UTF-8", options));
    if (!problem && !document) problem = Problem{QStringLiteral("The text is not XML"), 0, 0};
    if (!problem && DeclaresEntities(document.get()))
        problem = FindEntityReference(document->children, 0);
    if (!problem) return std::nullopt;
    return Describe(*problem);
}
