/*
 * Wraps pugixml for the skin loaders. Patterns are compiled once per thread for each pattern text
 * and set of binding names, then run against a context node. XPath and allocation failures become
 * CSkinError codes. Child paths and child lists are walked directly instead of through XPath, and
 * each walk and selection tells a listening checker which elements were sought and read. The
 * number parsers accept decimals padded with XML blanks, with an optional fraction rounded half to
 * even. The getters note a value that is no number to the checker before falling back.
 */
#include "skinning/resources/SkinXml.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinNotes.h"

namespace {

// A pattern compiled against the variables bound to it, kept for the process: the
// patterns are the program's own few, and an element's loader asks them again for every
// element it reads.
struct CompiledPattern {
    // The query refers to the variables of this set, so both live in one heap object whose address
    // stays put while the table grows.
    pugi::xpath_variable_set variables;
    // Optional, so the query can be built after the variables it uses are added.
    std::optional<pugi::xpath_query> query;
};

// The compiled pattern with the bindings' values set.
CompiledPattern& Compiled(pugi::xml_node context, const char* pattern,
                          std::initializer_list<XmlBinding> bindings) {
    // A null context or pattern fails before any compiling or lookup.
    if (!context || !pattern) throw CSkinError(SKIN_E_POINTER);
    // One table per thread, so the values set on a compiled pattern below are not shared between
    // threads.
    thread_local std::unordered_map<std::string, std::unique_ptr<CompiledPattern>> patterns;
    std::string key(pattern);
    // Example: "//font[@name=$n]" bound to n gives the key "//font[@name=$n]" NUL "n". The same
    // text with other binding names compiles separately.
    for (const XmlBinding& b : bindings) (key += '\0') += b.name;
    // operator[] adds a null entry for a new key. If compiling throws, that entry stays null and
    // the next call tries again.
    std::unique_ptr<CompiledPattern>& compiled = patterns[key];
    if (!compiled) {
        auto made = std::make_unique<CompiledPattern>();
        // add gives null on failure, which becomes SKIN_E_INVALIDARG.
        for (const XmlBinding& b : bindings)
            if (!made->variables.add(b.name, pugi::xpath_type_string))
                throw CSkinError(SKIN_E_INVALIDARG);
        try {
            // A pattern that does not compile, or an allocation failure, becomes a skin error.
            // `made` is then dropped and nothing is cached.
            made->query.emplace(pattern, &made->variables);
        } catch (const pugi::xpath_exception&) {
            throw CSkinError(SKIN_E_FAIL);
        } catch (const std::bad_alloc&) {
            throw CSkinError(SKIN_E_OUTOFMEMORY);
        }
        // Only patterns that give node sets pass; "count(font)" gives a number and fails with
        // SKIN_E_FAIL.
        if (made->query->return_type() != pugi::xpath_type_node_set) throw CSkinError(SKIN_E_FAIL);
        compiled = std::move(made);
    }
    // Values are set on every call because one compiled pattern serves every call with the same
    // key. Each value is passed as UTF-8.
    for (const XmlBinding& b : bindings) {
        if (!compiled->variables.set(b.name, b.value.toUtf8().constData()))
            throw CSkinError(SKIN_E_INVALIDARG);
    }
    // Later insertions into the table leave this object in place. A later call with the same key
    // does overwrite its values.
    return *compiled;
}

// Runs the callable and turns XPath evaluation errors and allocation failures into skin errors;
// any other exception, a CSkinError included, passes through unchanged.
template <class Run>
auto Evaluate(Run&& run) {
    try {
        return run();
    } catch (const pugi::xpath_exception&) {
        throw CSkinError(SKIN_E_FAIL);
    } catch (const std::bad_alloc&) {
        throw CSkinError(SKIN_E_OUTOFMEMORY);
    }
}

bool IsText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Processing instructions have names too; only elements count as children here.
bool IsElementNamed(pugi::xml_node node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// These are the four characters XML counts as white space. Any other blank, such as a no-break
// space, makes a number text invalid.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Decimal digits with an optional fraction after '.', rounded to the nearest whole number
// (halves to even); nothing when the text is anything else or above 4294967295.
std::optional<std::uint64_t> ParseMagnitude(std::string_view text) {
    constexpr std::uint64_t kMax = 0xFFFFFFFFull;
    std::uint64_t value = 0;
    size_t i = 0;
    bool anyDigit = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        anyDigit = true;
        // Checked after every digit, so value stays at most 10 × 4294967295 + 9 and cannot wrap
        // the 64-bit type.
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > kMax) return std::nullopt;
    }
    int firstFraction = -1;     // first digit after the point, -1 when none
    bool moreFraction = false;  // any non-zero digit after the first one
    // Only the first fraction digit decides the rounding, unless it is exactly 5.
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (size_t start = i; i < text.size() && IsDigit(text[i]); ++i) {
            anyDigit = true;
            if (i == start)
                firstFraction = text[i] - '0';
            else if (text[i] != '0')
                moreFraction = true;
        }
    }
    // Rejects "", ".", a sign, or trailing text such as "12px". "5." and ".5" pass because they
    // hold a digit.
    if (!anyDigit || i != text.size()) return std::nullopt;

    // Examples: "2.5" gives 2 (even), "3.5" gives 4, "2.51" gives 3, "2.49" gives 2.
    const bool roundUp =
        firstFraction > 5 || (firstFraction == 5 && (moreFraction || value % 2 == 1));
    if (roundUp) ++value;
    // Rounding can pass the limit: "4294967295.5" rounds up from an odd value and is rejected.
    if (value > kMax) return std::nullopt;
    return value;
}

// The first text child reached through the remaining path steps, depth first, which is
// document order for the text nodes the path can reach.
pugi::xml_node FirstTextOnPath(pugi::xml_node node, std::string_view path) {
    // At the end of the path, the first direct text or CDATA child counts; comments and processing
    // instructions are skipped.
    if (path.empty()) {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (IsText(child)) return child;
        return {};
    }
    // "color/hot" gives the step "color" and the rest "hot"; "color" gives an empty rest.
    const size_t slash = path.find('/');
    const std::string step(path.substr(0, slash));
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Reported before the scan, so the checker learns the child was asked for even when none
    // exists.
    TraceSkinSought(node, step);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (!IsElementNamed(child, step.c_str())) continue;
        TraceSkinRead(child);
        // When a matching child has no text on the rest of the path, the next sibling of that name
        // is tried. With two <color> children where only the second has text, both are traced as
        // read and the second's text is returned.
        if (const pugi::xml_node text = FirstTextOnPath(child, rest)) return text;
    }
    return {};
}

// Joins all descendant text in document order; comments and processing instructions add nothing.
void AppendText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (IsText(child))
            out += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, out);
    }
}

// Tells a listener what a selection looked at: the child name its first step names, and the
// elements it found with the elements between them and the context. Patterns that search
// the whole document ("//...") read only what they find.
void TraceSelection(pugi::xml_node context, const char* pattern,
                    const std::vector<pugi::xml_node>& found) {
    const std::string_view text(pattern);
    const bool relative = !text.starts_with('/');
    // For "font[@size]/face" the child sought is "font".
    if (relative) TraceSkinSought(context, text.substr(0, text.find_first_of("/[")));
    for (pugi::xml_node node : found) {
        // Marks every element from each found node up to the context. For absolute patterns the
        // break stops after the found node itself. An empty found node is skipped.
        for (; node && node != context; node = node.parent()) {
            if (node.type() == pugi::node_element) TraceSkinRead(node);
            if (!relative) break;
        }
    }
}

}  // namespace

// Gives the first match in document order, or an empty node when nothing matches.
pugi::xml_node XmlSelectSingleNode(pugi::xml_node context, const char* pattern,
                                   std::initializer_list<XmlBinding> bindings) {
    CompiledPattern& compiled = Compiled(context, pattern, bindings);
    const pugi::xml_node found =
        Evaluate([&] { return compiled.query->evaluate_node(context).node(); });
    // The single found node, even an empty one, goes through the same tracing as a list.
    if (SkinListening()) TraceSelection(context, pattern, {found});
    return found;
}

std::vector<pugi::xml_node> XmlSelectNodes(pugi::xml_node context, const char* pattern,
                                           std::initializer_list<XmlBinding> bindings) {
    CompiledPattern& compiled = Compiled(context, pattern, bindings);
    return Evaluate([&] {
        pugi::xpath_node_set set = compiled.query->evaluate_node_set(context);
        // Sorting puts the nodes in document order, whatever order the evaluation gave.
        set.sort();
        std::vector<pugi::xml_node> nodes;
        nodes.reserve(set.size());
        // Attribute results, as from "@name", carry no node and are dropped.
        for (const pugi::xpath_node& n : set)
            if (n.node()) nodes.push_back(n.node());
        if (SkinListening()) TraceSelection(context, pattern, nodes);
        return nodes;
    });
}

// A trailing "/text()" is dropped because FirstTextOnPath already ends at a text node, so
// "color/text()" and "color" find the same node. A path of "/text()" alone becomes empty and gives
// an empty node.
pugi::xml_node XmlChildValue(pugi::xml_node element, std::string_view path) {
    if (!element) throw CSkinError(SKIN_E_POINTER);
    constexpr std::string_view kTextStep = "/text()";
    if (path.ends_with(kTextStep)) path.remove_suffix(kTextStep.size());
    if (path.empty()) return {};
    return FirstTextOnPath(element, path);
}

// Anything that is not a number, "" included, counts as 0 here.
std::uint32_t XmlParseUInt(std::string_view text) {
    return XmlParseUIntIfNumber(text).value_or(0);
}

std::optional<std::uint32_t> XmlParseUIntIfNumber(std::string_view text) {
    const std::optional<std::uint64_t> value = ParseMagnitude(TrimBlanks(text));
    if (!value) return std::nullopt;
    // The value fits, since ParseMagnitude rejects anything above 4294967295.
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::int32_t> XmlParseInt32(std::string_view text) {
    text = TrimBlanks(text);
    // "-7" gives -7. "+-7" fails, because the second sign reaches ParseMagnitude. "-0.5" rounds to
    // 0.
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    const std::optional<std::uint64_t> value = ParseMagnitude(text);
    if (!value) return std::nullopt;
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(*value) : static_cast<std::int64_t>(*value);
    // "-2147483648" fits and "2147483648" does not.
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

namespace {

// A value that should be a number and is not, for the skin checker; `consequence` says
// what the loader makes of it.
void NoteNoNumber(pugi::xml_node node, const char* consequence) {
    if (!SkinListening()) return;
    // A text node is named after its parent element: for <width>abc</width> the note reads: width
    // "abc" is no number: it counts as 0.
    const pugi::xml_node element = node.type() == pugi::node_element ? node : node.parent();
    NoteSkin(element,
             QStringLiteral("%1 \"%2\" is no number: %3")
                 .arg(QString::fromUtf8(element.name()), QString::fromUtf8(node.value()).trimmed(),
                      QLatin1String(consequence)));
}

}  // namespace

std::uint32_t XmlGetInt(pugi::xml_node node) {
    if (!node) throw CSkinError(SKIN_E_POINTER);
    const std::optional<std::uint32_t> number = XmlParseUIntIfNumber(node.value());
    // The checker learns of the bad value, while the loader carries on with 0.
    if (!number) NoteNoNumber(node, "it counts as 0");
    return number.value_or(0);
}

QString XmlGetString(pugi::xml_node node) {
    if (!node) throw CSkinError(SKIN_E_POINTER);
    return QString::fromUtf8(node.value());
}

std::optional<std::int32_t> XmlGetSignedInt(pugi::xml_node node) {
    if (!node) throw CSkinError(SKIN_E_POINTER);
    const std::optional<std::int32_t> number = XmlParseInt32(node.value());
    // Returns nothing, so the caller keeps its earlier setting, as the note tells the checker.
    if (!number) NoteNoNumber(node, "the setting stays as it was");
    return number;
}

bool XmlGetFlag(pugi::xml_node node) {
    // Only a value that parses to exactly 1 is true: "1" and "1.4" are true, while "2" is false,
    // and so is "yes", which is also noted.
    return XmlGetInt(node) == 1;
}

std::optional<QString> XmlGetAttribute(pugi::xml_node element, const char* name) {
    if (!element || !name) throw CSkinError(SKIN_E_POINTER);
    // Traced before the lookup, so reading an absent attribute still marks the element as read.
    TraceSkinRead(element);
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return std::nullopt;
    return QString::fromUtf8(attribute.value());
}

QString XmlGetText(pugi::xml_node element) {
    if (!element) throw CSkinError(SKIN_E_POINTER);
    std::string text;
    // A text node given directly yields its own value; an element yields all its descendant text
    // joined. <t> a<b>b</b> </t> gives " ab ", which is trimmed to "ab".
    if (IsText(element))
        text = element.value();
    else
        AppendText(element, text);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

std::vector<pugi::xml_node> XmlChildElements(pugi::xml_node element, const char* name) {
    if (!element || !name) throw CSkinError(SKIN_E_POINTER);
    std::vector<pugi::xml_node> children;
    // Traced even when no child matches, so the checker sees the name was sought.
    TraceSkinSought(element, name);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (!IsElementNamed(child, name)) continue;
        TraceSkinRead(child);
        children.push_back(child);
    }
    return children;
}

// field is left untouched when the path reaches no text; the result says whether it was written.
bool XmlReadString(pugi::xml_node element, std::string_view path, QString& field) {
    const pugi::xml_node value = XmlChildValue(element, path);
    if (!value) return false;
    field = XmlGetString(value);
    return true;
}

// As XmlReadString, the flag is written only when the path reaches text, and then follows
// XmlGetFlag's rule of exactly 1.
bool XmlReadFlag(pugi::xml_node element, std::string_view path, bool& field) {
    const pugi::xml_node value = XmlChildValue(element, path);
    if (!value) return false;
    field = XmlGetFlag(value);
    return true;
}
