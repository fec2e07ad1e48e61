// The parsed skin text of one window build.
//
// Parsing keeps comments and processing instructions as nodes and drops text that is
// only white space, so loaders see the same tree whatever the indentation of the skin.
#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "skinning/resources/SkinNameIndex.h"

class CSkinDocument {
public:
    CSkinDocument() = default;
    ~CSkinDocument();
    CSkinDocument(const CSkinDocument&) = delete;
    CSkinDocument& operator=(const CSkinDocument&) = delete;

    // Parses the skin text. On failure shows "Failed to load DOM. %s" with the parser's
    // reason through the message box and gives false; the document is then empty.
    bool LoadXml(const QString& text);

    // Parses without showing anything. On failure gives false and, when reason is given,
    // the parser's reason ("<what went wrong> at line L, column C.").
    bool Parse(const QString& text, QString* reason = nullptr);

    // The bytes Parse reads the text as: UTF-8 without a leading byte-order mark. Node
    // offsets (offset_debug) count in these bytes.
    static QByteArray TextBytes(const QString& text);

    // True for the bytes (as TextBytes gives them) of the skin text built into the program,
    // which the strict well-formedness check passed before the program was built.
    static bool IsBuiltInSkinText(const QByteArray& utf8);

    // The document node: the context for patterns that start with "//".
    pugi::xml_node Root() const { return m_doc; }
    // The root element, whatever its name.
    pugi::xml_node DocumentElement() const { return m_doc.document_element(); }

    // The line of the text (from 1) where `node` of this document starts; 0 for a node
    // without a place in the text (the document node, an empty node).
    int LineOf(pugi::xml_node node) const;

private:
    void Clear();
    // The strict well-formedness check, skipped for the built-in text and for a text the
    // skin cache knows passed it.
    static bool CheckWellFormedOnce(const QByteArray& utf8, QString* reason);

    pugi::xml_document m_doc;
    std::unique_ptr<CSkinNameIndex> m_index;   // the inherit lookups while a tree is held
    std::vector<std::ptrdiff_t> m_lineStarts;  // byte offsets of the text's lines
};

// The line in its skin text where `node` starts, while the document that holds it is
// parsed (see CSkinDocument::LineOf); 0 otherwise. Lets code deep in a build say where in
// the skin a message comes from.
int SkinLineOf(pugi::xml_node node);

// The line a parser's reason names ("... at line 5, column 3." gives 5); 0 when none.
int ReasonLine(const QString& reason);

// The parse options of every skin document: comments and processing instructions kept
// as nodes, white-space-only text dropped, entities and character references expanded.
unsigned int SkinParseOptions();

// Whether the skin text declares a browser anywhere, which shows web pages: a quick look
// for deciding how the program starts, before any window. False for text that does not
// parse.
bool SkinDeclaresBrowser(const QString& text);
