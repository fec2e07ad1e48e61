// The check every skin text passes before it is parsed into the document: XML 1.0
// well-formedness as a conforming parser sees it. The document parser alone accepts more
// than XML allows (two root elements, duplicate attributes, undefined entities, a bare
// "&", control characters), and a skin author must hear about each of these.
//
// Nothing is fetched: no external DTD, no external entity, no network. Entities that the
// document declares itself are refused where they are used, so that no text is ever shown
// with an entity left in it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Nothing when the UTF-8 text is well-formed; otherwise the reason, as
// "<what went wrong> at line L, column C." (the column is left out when unknown), followed
// for the common mistakes by a plain hint ("A bare "&" is not allowed: write "&amp;".").
std::optional<QString> CheckXmlWellFormed(const QByteArray& utf8);
