// The skin document: parsing, selection with bound names, the getters and the inherit
// and id rules.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "skinning/resources/ControlIdMap.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinXml.h"

namespace {

// Records every message box instead of showing it.
class MessageRecorder {
public:
    // Installs a sink that records each message's text and detail and answers every box with 1;
    // the sink that was set before is kept so the destructor can put it back.
    MessageRecorder()
        : m_previous(SetMessageSink([this](const QString& text, UINT, const QString& detail) {
              seen << text;
              details << detail;
              return 1;
          })) {}
    // The installed lambda captures this, so the previous sink goes back before the recorder is
    // gone; recorders in nested scopes unwind in reverse order.
    ~MessageRecorder() { SetMessageSink(m_previous); }
    // One entry per message, in the order shown; details holds the matching detail argument at the
    // same index.
    QStringList seen;
    QStringList details;

private:
    MessageSink m_previous;
};

// Parses UTF-8 text into doc and returns its root element; a parse failure becomes a non-fatal
// test failure carrying the parser's reason, so the test still runs on.
pugi::xml_node Parse(CSkinDocument& doc, const char* text) {
    QString reason;
    EXPECT_TRUE(doc.Parse(QString::fromUtf8(text), &reason)) << reason.toStdString();
    return doc.DocumentElement();
}

// The table pins the conversion: surrounding white space is accepted, while any sign, suffix,
// prefix or empty text gives 0. Values past 4294967295 give 0. Fractions round to nearest with
// ties to even, so 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3; 4294967295.5 rounds up to 4294967296
// and so gives 0.
TEST(XmlGetInt, ConvertsAsTheUnsignedVariantConversion) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"12", 12},
        {" 12 ", 12},
        {"\n\t12\r\n", 12},
        {"-5", 0},
        {"+5", 0},
        {"12px", 0},
        {"px12", 0},
        {"1 2", 0},
        {"", 0},
        {"   ", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"99999999999999999999", 0},
        {"2.6", 3},
        {"2.4", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"2.51", 3},
        {".5", 0},
        {"7.", 7},
        {".", 0},
        {"1e3", 0},
        {"4294967295.4", 4294967295u},
        {"4294967295.5", 0},
        {"0x10", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlParseUInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Unlike the unsigned form, failure is an empty optional rather than 0, and a leading sign is
// taken; -2.5 rounds to -2 and -2.6 to -3 under the same tie rule. The lowest value is written as
// -2147483647 - 1 because the literal 2147483648 does not fit int, so negating it would give a
// wider type.
TEST(XmlGetSignedInt, TakesASignAndGivesNothingForTextThatIsNoNumber) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"12", 12},
        {" -20 ", -20},
        {"+5", 5},
        {"-0", 0},
        {"-2.5", -2},
        {"-2.6", -3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"4294967295", std::nullopt},
        {"- 5", std::nullopt},
        {"--5", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"12px", std::nullopt},
        {"fifty", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlParseInt32(c.text), c.expected) << '"' << c.text << '"';
    }

    // A value that does not convert leaves the field as it was, like an absent one.
    CSkinDocument doc;
    const pugi::xml_node root =
        Parse(doc, "<s><position>-7</position><rangemin>low</rangemin><rangemax/></s>");
    // 99 is a marker: it must change on the first read and then stay at -7 through the three
    // failing ones.
    int field = 99;
    EXPECT_TRUE(XmlReadSignedInt(root, "position", field));
    EXPECT_EQ(field, -7);
    // Non-numeric text, an empty element and a missing one all return false without touching the
    // field.
    EXPECT_FALSE(XmlReadSignedInt(root, "rangemin", field));
    EXPECT_FALSE(XmlReadSignedInt(root, "rangemax", field));
    EXPECT_FALSE(XmlReadSignedInt(root, "pagesize", field));
    EXPECT_EQ(field, -7);
}

TEST(SkinDocument, ChildValuePathReadsTextAndTreatsEmptyAsAbsent) {
    CSkinDocument doc;
    const pugi::xml_node root =
        Parse(doc,
              "<xml><a><offsetx> 12 </offsetx><offsety>-5</offsety><w>12px</w><empty/>"
              "<blank>   </blank><bold>1</bold><zero>0</zero><two>2</two>"
              "<droplist><itemheight/></droplist><droplist><itemheight>17</itemheight></droplist>"
              "<cdata><![CDATA[34]]></cdata><s>  keep  </s></a></xml>");
    const pugi::xml_node a = root.child("a");

    // XmlReadInt converts like XmlParseUInt, so -5 and 12px both report a read yet store 0; true
    // means text was there, not that it converted.
    int value = 99;
    EXPECT_TRUE(XmlReadInt(a, "offsetx", value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(XmlReadInt(a, "offsety", value));
    EXPECT_EQ(value, 0);
    value = 99;
    EXPECT_TRUE(XmlReadInt(a, "w", value));
    EXPECT_EQ(value, 0);
    // Empty, white-space-only and missing children all count as absent: false, and the value keeps
    // 99.
    for (const char* absent : {"empty", "blank", "missing"}) {
        value = 99;
        EXPECT_FALSE(XmlReadInt(a, absent, value)) << absent;
        EXPECT_EQ(value, 99) << absent;
    }
    // The first text in document order, even behind an empty first match.
    EXPECT_TRUE(XmlReadInt(a, "droplist/itemheight", value));
    EXPECT_EQ(value, 17);
    // CDATA content counts as the element's text.
    EXPECT_TRUE(XmlReadInt(a, "cdata", value));
    EXPECT_EQ(value, 34);

    // Only the text 1 sets the flag true; 0 and 2 both give false, and a missing child returns
    // false and leaves the flag at its starting true.
    struct FlagCase {
        const char* child;
        bool read;
        bool expected;
    } flags[] = {{"bold", true, true},
                 {"zero", true, false},
                 {"two", true, false},
                 {"missing", false, true}};
    for (const FlagCase& f : flags) {
        bool flag = true;
        EXPECT_EQ(XmlReadFlag(a, f.child, flag), f.read) << f.child;
        EXPECT_EQ(flag, f.expected) << f.child;
    }

    QString text;
    // Strings keep their surrounding spaces, unlike the numeric reads, which trim.
    EXPECT_TRUE(XmlReadString(a, "s", text));
    EXPECT_EQ(text, "  keep  ");
    // Same result through the pattern form the loaders know.
    EXPECT_EQ(XmlGetString(XmlSelectSingleNode(a, "s/text()")), "  keep  ");
    // XmlChildValue with a text() path selects the same node as XmlSelectSingleNode.
    EXPECT_EQ(XmlChildValue(a, "offsetx/text()"), XmlSelectSingleNode(a, "offsetx/text()"));
}

// White-space-only text between the children is dropped, while the comment and the processing
// instruction stay as nodes, so exactly three kinds appear in document order.
TEST(SkinDocument, KeepsCommentsAndDropsWhiteSpaceText) {
    CSkinDocument doc;
    const pugi::xml_node root = Parse(doc, "<xml>\n  <!-- note -->\n  <a/>\n  <?pi x?>\n</xml>");
    std::vector<pugi::xml_node_type> kinds;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) kinds.push_back(n.type());
    EXPECT_EQ(kinds, (std::vector<pugi::xml_node_type>{pugi::node_comment, pugi::node_element,
                                                       pugi::node_pi}));
}

TEST(SkinDocument, ByteOrderMarkDoesNotBreakParsing) {
    CSkinDocument doc;
    // The text begins with U+FEFF, and the root still comes out named xml.
    EXPECT_TRUE(doc.Parse(QString(QChar(0xFEFF)) + "<xml><window id=\"main\"/></xml>"));
    EXPECT_STREQ(doc.DocumentElement().name(), "xml");
}

TEST(SkinDocument, MalformedTextShowsTheParserReason) {
    MessageRecorder recorder;
    CSkinDocument doc;
    EXPECT_FALSE(doc.LoadXml("<xml>\n<window id=\"main\">\n</xml>"));
    ASSERT_EQ(recorder.seen.size(), 1);
    EXPECT_TRUE(recorder.seen[0].startsWith("Failed to load DOM. "))
        << recorder.seen[0].toStdString();
    EXPECT_TRUE(recorder.seen[0].contains("line 3")) << recorder.seen[0].toStdString();
    EXPECT_FALSE(doc.DocumentElement());

    recorder.seen.clear();
    EXPECT_TRUE(doc.LoadXml("<xml/>"));
    EXPECT_TRUE(recorder.seen.isEmpty());
}

// The parser's reason first, with its line and column, then for the common mistakes a plain
// hint; the line is also the message's detail.
TEST(SkinDocument, TextThatIsNotWellFormedXmlBuildsNothingAndSaysWhyAndWhere) {
    // A case with no hint checks only the reason, the line and the detail.
    struct Case {
        const char* what;
        const char* text;
        const char* reason;  // a part of the parser's reason
        int line;
        const char* hint = "";  // a part of the hint after it
    } cases[] = {
        {"two roots", "<xml/>\n<xml/>", "Extra content", 2, "Only one root element"},
        {"text before the root", "junk\n<xml/>", "Start tag expected", 1},
        {"text after the root", "<xml/>\n\njunk", "Extra content", 3, "Only one root element"},
        {"duplicate attribute", "<xml>\n<window id='a' id='b'/></xml>", "redefined", 2,
         "each attribute once"},
        {"unquoted attribute", "<xml>\n<window id=main/></xml>", "AttValue", 2,
         "values need quotes"},
        {"a < in a text", "<xml>\n<string>1 < 2</string></xml>", "StartTag", 2, "write \"&lt;\""},
        {"undefined entity", "<xml>\n<string>a&nbsp;b</string></xml>", "'nbsp' not defined", 2,
         "XML knows only &amp; &lt; &gt; &quot; &apos;"},
        {"undefined entity in an attribute", "<xml><window\n id='&undefined;'/></xml>",
         "'undefined' not defined", 2},
        {"bare ampersand", "<xml><string>Tom & Jerry</string></xml>", "EntityRef", 1,
         "A bare \"&\" is not allowed: write \"&amp;\"."},
        {"control character", "<xml><string>a\x01z</string></xml>", "invalid Char", 1},
        {"character reference to zero", "<xml><string>&#0;</string></xml>", "invalid", 1},
        {"end of CDATA in text", "<xml><string>a]]>b</string></xml>", "]]>", 1},
        {"entity declared by the document",
         "<!DOCTYPE xml [<!ENTITY brand 'Norvale'>]>\n<xml>\n<string>&brand;</string></xml>",
         "'brand' is declared in the document", 3},
        {"declared entity in an attribute",
         "<!DOCTYPE xml [<!ENTITY main 'main'>]>\n<xml><window id='&main;'/></xml>",
         "'main' is declared in the document", 2},
        {"undefined entity behind an external DTD",
         "<!DOCTYPE xml SYSTEM 'skin.dtd'>\n<xml><window id='&main;'/></xml>", "'main' not defined",
         2},
        {"undefined entity in text behind an external DTD",
         "<!DOCTYPE xml SYSTEM 'skin.dtd'>\n<xml>\n\n<string>&x;</string></xml>", "'x' not defined",
         4},
        {"unclosed element", "<xml>\n<window id=\"main\">\n</xml>", "mismatch", 3,
         "A tag is left open"},
        {"unclosed root", "<xml>\n<window id=\"main\"/>\n", "Premature end", 3,
         "A tag is left open"},
        {"no root at all", "<!-- only a comment -->", "", 1},
    };
    // Each case gets its own recorder and document, so a message or root from one case cannot be
    // counted in another.
    for (const Case& c : cases) {
        MessageRecorder recorder;
        CSkinDocument doc;
        EXPECT_FALSE(doc.LoadXml(QString::fromUtf8(c.text))) << c.what;
        EXPECT_FALSE(doc.DocumentElement()) << c.what;
        ASSERT_EQ(recorder.seen.size(), 1) << c.what;
        const QString& message = recorder.seen[0];
        EXPECT_TRUE(message.startsWith("Failed to load DOM. ")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("at line %1").arg(c.line)))
            << c.what << ": " << message.toStdString();
        const QString hint = QString::fromUtf8(c.hint);
        // The hint must follow the location. indexOf gives -1 for a missing hint, which is never
        // greater than the position of "at line ", so a missing hint fails too.
        if (!hint.isEmpty()) {
            EXPECT_GT(message.indexOf(hint), message.indexOf(QStringLiteral("at line ")))
                << c.what << ": " << message.toStdString();
        }
        // The detail is exactly one entry of the form skin.xml:<line>, for example skin.xml:3 for
        // the unclosed element.
        EXPECT_EQ(recorder.details, QStringList{QStringLiteral("skin.xml:%1").arg(c.line)})
            << c.what;
    }
}

// Parse ignores what the declarations announce. The encoding declaration is not applied, so the
// UTF-8 bytes come back unchanged. An undeclared prefix only makes my:string a different name, so
// the plain string is found. An unused entity declaration is no error.
TEST(SkinDocument, WellFormedTextIsReadWhateverItsDeclarationsSay) {
    struct Case {
        const char* what;
        const char* text;
        const char* stringValue;  // the text of the string element
    } cases[] = {
        {"predefined entities and character references",
         "<xml><string>&lt;&amp;&gt;&quot;&apos;&#65;&#x263A;</string></xml>",
         "<&>\"'A\xE2\x98\xBA"},
        {"an encoding declaration the text does not follow",
         "<?xml version='1.0' encoding='ISO-8859-1'?><xml><string>caf\xC3\xA9</string></xml>",
         "caf\xC3\xA9"},
        {"a prefix nobody declared", "<xml><my:string>x</my:string><string>y</string></xml>", "y"},
        {"an entity declared and never used",
         "<!DOCTYPE xml [<!ENTITY unused 'u'>]><xml><string>z</string></xml>", "z"},
        {"CDATA", "<xml><string><![CDATA[a & b]]></string></xml>", "a & b"},
    };
    for (const Case& c : cases) {
        CSkinDocument doc;
        QString reason;
        ASSERT_TRUE(doc.Parse(QString::fromUtf8(c.text), &reason))
            << c.what << ": " << reason.toStdString();
        EXPECT_EQ(XmlGetText(doc.DocumentElement().child("string")),
                  QString::fromUtf8(c.stringValue))
            << c.what;
    }
}

// Names go in as bound variables, so a quote inside a name is compared as a character. A value
// shaped to end the predicate and add a union matches nothing instead of every element.
TEST(SkinSelection, BindsNamesInsteadOfSplicingThem) {
    CSkinDocument doc;
    const pugi::xml_node root =
        Parse(doc,
              "<xml><button name='a&quot;b'/><button name='x'><texture state='up'/>"
              "<texture state='hover'/><texture state='up'>second</texture></button></xml>");
    const pugi::xml_node x = root.child("button").next_sibling("button");

    EXPECT_EQ(XmlSelectSingleNode(root, "//button[@name=$name]", {{"name", "a\"b"}}),
              root.child("button"));
    EXPECT_FALSE(XmlSelectSingleNode(root, "//button[@name=$name]", {{"name", "\"] | //*[\""}}));
    // The single-node form gives the first match in document order; the list form gives both up
    // textures out of the three.
    EXPECT_EQ(XmlSelectSingleNode(x, "texture[@state=$state]", {{"state", "up"}}),
              x.child("texture"));
    EXPECT_EQ(XmlSelectNodes(x, "texture[@state=$state]", {{"state", "up"}}).size(), 2u);
    EXPECT_EQ(XmlSelectNodes(x, "texture").size(), 3u);
}

// A pattern that does not parse, one whose result is no node set and one using an unbound variable
// all raise SKIN_E_FAIL; a null context raises SKIN_E_POINTER.
TEST(SkinSelection, FailuresRaiseTheErrorType) {
    CSkinDocument doc;
    const pugi::xml_node root = Parse(doc, "<xml/>");
    struct Case {
        pugi::xml_node context;
        const char* pattern;
        std::uint32_t code;
    } cases[] = {{root, "//button[@name=", SKIN_E_FAIL},
                 {root, "count(a)", SKIN_E_FAIL},
                 {root, "a[@x=$undeclared]", SKIN_E_FAIL},
                 {pugi::xml_node(), "a", SKIN_E_POINTER}};
    for (const Case& c : cases) {
        // try and catch rather than EXPECT_THROW, so the code of the caught CSkinError can be
        // compared.
        try {
            XmlSelectSingleNode(c.context, c.pattern);
            ADD_FAILURE() << c.pattern << " did not raise";
        } catch (const CSkinError& e) {
            EXPECT_EQ(e.Error(), c.code) << c.pattern;
        }
    }
    EXPECT_THROW(XmlGetInt(pugi::xml_node()), CSkinError);
    // The message spells the code as eight lower-case hex digits, zero-padded, so 0x3E becomes
    // 0x0000003e.
    EXPECT_EQ(CSkinError(0x80004005u).Message(), "Exception thrown, HRESULT: 0x80004005");
    EXPECT_EQ(FormatSkinErrorMessage(0x3E), "Exception thrown, HRESULT: 0x0000003e");
}

TEST(SkinReading, AttributesListsAndItemText) {
    CSkinDocument doc;
    const pugi::xml_node root =
        Parse(doc,
              "<xml><list Id='no' id='L'><item> One </item><!-- c --><other/>"
              "<item>T<b>w</b>o</item><?item?></list></xml>");
    const pugi::xml_node list = root.child("list");
    // Attribute names match case-sensitively: the Id attribute is not id, and ID finds nothing.
    EXPECT_EQ(XmlGetAttribute(list, "id"), QString("L"));
    EXPECT_EQ(XmlGetAttribute(list, "ID"), std::nullopt);
    // Only element children named item count; the comment, the other element and the processing
    // instruction named item are skipped.
    const auto items = XmlChildElements(list, "item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(XmlGetText(items[0]), "One");
    // Item text is the trimmed join of all descendant text, so T, w and o read as Two.
    EXPECT_EQ(XmlGetText(items[1]), "Two");
    EXPECT_EQ(XmlSelectNodes(list, "item").size(), 2u);
}

// A loader in the shape every control loader has: inherit first, then id and children.
struct Record {
    // Starts at 7, so a chain in which no element sets an id leaves 7 visible.
    UINT id = 7;
    int a = 0;
    int b = 0;
    int c = 0;
    // Names of the elements in the order the loader applied them.
    QStringList order;
};

// LoadWithInherit calls the lambda once per element of the chain, base first, so each element
// overwrites the fields it has and the derived element's values win.
void LoadThing(pugi::xml_node element, Record& r) {
    LoadWithInherit(element, "thing", [&r](pugi::xml_node e) {
        r.order << XmlGetAttribute(e, "name").value_or("?");
        ApplyIdRule(e, r.id);
        XmlReadInt(e, "a", r.a);
        XmlReadInt(e, "b", r.b);
        XmlReadInt(e, "c", r.c);
    });
}

TEST(InheritRule, ChainAppliesDeepestFirstAndLoopsEnd) {
    // ID_BASE is registered before loading so that ApplyIdRule turns A's id into 501.
    RegisterControlId("ID_BASE", 501);
    CSkinDocument doc;
    const pugi::xml_node root =
        Parse(doc,
              "<xml>"
              "<thing name='C' inherit='B'><a>3</a></thing>"
              "<thing name='A' id='ID_BASE'><a>1</a><b>1</b><c>1</c></thing>"
              "<thing name='B' inherit='A'><a>2</a><b>2</b></thing>"
              "<thing name='P' inherit='Q'><a>5</a></thing>"
              "<thing name='Q' inherit='P'><b>6</b></thing>"
              "<thing name='S' inherit='S'><c>9</c></thing>"
              "<font name='F'><a>4</a></font><thing name='K' inherit='F'/>"
              "<thing name='D' inherit='x&quot;y'/><thing name='x&quot;y' id='12'><b>8</b></thing>"
              "</xml>");
    auto find = [&](const char* name) {
        return XmlSelectSingleNode(root, "thing[@name=$n]", {{"n", name}});
    };

    // C chains to B and A and is applied as A, B, C, so a comes from C, b from B, and c and the id
    // from A. P and Q inherit each other, and the walk stops when P would repeat, giving Q then P.
    // S names itself and loads once.
    struct Case {
        const char* start;
        QStringList order;
        UINT id;
        int a, b, c;
    } cases[] = {
        {"C", {"A", "B", "C"}, 501, 3, 2, 1},
        {"P", {"Q", "P"}, 7, 5, 6, 0},
        {"S", {"S"}, 7, 0, 0, 9},
        {"K", {"K"}, 7, 0, 0, 0},          // another kind's name is no base
        {"D", {"x\"y", "D"}, 0, 0, 8, 0},  // a quote in the name is just a character; "12" is a
                                           // name
    };
    // For D, the base's id replaces 7 with 0 rather than 12.
    for (const Case& c : cases) {
        Record r;
        LoadThing(find(c.start), r);
        EXPECT_EQ(r.order, c.order) << c.start;
        EXPECT_EQ(r.id, c.id) << c.start;
        EXPECT_EQ(r.a, c.a) << c.start;
        EXPECT_EQ(r.b, c.b) << c.start;
        EXPECT_EQ(r.c, c.c) << c.start;
    }
}

TEST(InheritRule, LongChainsLoadInOrderWithOrWithoutTheDocumentIndex) {
    // thing0 inherits thing1, ... up to the last, which sets every field; each link
    // overrides a, so the first element's own value wins. A skin document answers from its
    // index; a bare tree (no skin document) is searched directly, with the same result.
    constexpr int kLength = 1000;
    QString text = "<xml>";
    for (int i = 0; i < kLength; ++i) {
        // Each arg fills the lowest remaining marker, so %1 takes the name, %2 the base and %3 the
        // value of a.
        text += QStringLiteral("<thing name='t%1' inherit='t%2'><a>%3</a></thing>")
                    .arg(i)
                    .arg(i + 1 < kLength ? i + 1 : 0)  // the last leads back to the first
                    .arg(i);
    }
    text += "<thing name='t1'><b>99</b></thing></xml>";  // a later namesake is never used
    CSkinDocument doc;
    const pugi::xml_node root = Parse(doc, text.toUtf8().constData());
    pugi::xml_document bare;
    ASSERT_TRUE(bare.load_string(text.toUtf8().constData()));

    for (pugi::xml_node first : {root.first_child(), bare.document_element().first_child()}) {
        Record r;
        LoadThing(first, r);
        // The chain from t0 visits each of the 1000 names once, applied from t999 down to t0; the
        // loop back to t0 ends it.
        ASSERT_EQ(r.order.size(), kLength);
        EXPECT_EQ(r.order.front(), QStringLiteral("t%1").arg(kLength - 1));
        EXPECT_EQ(r.order.back(), "t0");
        EXPECT_EQ(r.a, 0);
        EXPECT_EQ(r.b, 0);
    }
}

// The guard is keyed by element and kind: the same element enters again under another kind, but a
// second guard for the same kind is refused. Leaving the block destroys all three guards and frees
// both entries.
TEST(InheritRule, GuardIsPerChainAndReleasedOnExit) {
    CSkinDocument doc;
    const pugi::xml_node e = Parse(doc, "<xml/>");
    {
        CInheritChainGuard outer(e, "edit");
        ASSERT_TRUE(outer.Entered());
        CInheritChainGuard other(e, "static");
        EXPECT_TRUE(other.Entered());
        CInheritChainGuard again(e, "edit");
        EXPECT_FALSE(again.Entered());
    }
    EXPECT_FALSE(IsInInheritChain(e, "edit"));
    EXPECT_FALSE(IsInInheritChain(e, "static"));
}

}  // namespace
