/*
 * Holds a small XML tree of named elements with ordered name–value attributes, writes it out as
 * indented text, and reads it back with a lenient reader. Writing goes depth first through
 * writeNode. Reading goes through Reader: its next() steps from one piece of markup to the next,
 * and its read() builds the tree with a stack of open elements. Element names are folded to
 * lowercase when a node is made, while attribute names keep their case and are matched exactly.
 * The reader does not stop on bad markup: it skips what it cannot use and answers null only when
 * it finds no element.
 */
#include "stores/txmlnode.h"

#include "shell/fsname.h"
#include "stores/atomicfile.h"

#include <QFile>

#include <algorithm>

// Only A–Z change; any other character, including non-ASCII capitals, is kept, so "ÄB" becomes
// "Äb".
QString foldAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

// The words are matched after trimming and case folding. Anything else must be a decimal integer,
// with nonzero meaning true: "TRUE" and " 3 " give true, while "yes" sets ok false.
bool xmlToBool(const QString& text, bool* ok)
{
    const QString folded = foldAscii(text.trimmed());
    *ok = true;
    if (folded == QLatin1String("true"))
        return true;
    if (folded == QLatin1String("false"))
        return false;
    const int number = xmlToInt(text, ok);
    return *ok && number != 0;
}

// Base 10 only, after trimming: " 42 " gives 42, but "0x2A" fails.
int xmlToInt(const QString& text, bool* ok)
{
    return text.trimmed().toInt(ok, 10);
}

// Every node name is folded, so a tree always writes its elements in lowercase.
TXMLNode::TXMLNode(const QString& name) : m_name(foldAscii(name)) {}

// Answers nullptr when index is out of range.
TXMLNode* TXMLNode::childAt(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_children[size_t(index)].get();
}

// The pointer stays valid as more children are added, because each child lives in its own
// allocation owned by this node.
TXMLNode* TXMLNode::addChild(const QString& name)
{
    m_children.push_back(std::make_unique<TXMLNode>(name));
    return m_children.back().get();
}

void TXMLNode::addAttribute(const QString& name, const QString& value)
{
    m_attributes.push_back({name, value});
}

void TXMLNode::addAttribute(const QString& name, const char* value)
{
    addAttribute(name, QString::fromUtf8(value));
}

// Writes "True" or "False", which xmlToBool reads back after folding.
void TXMLNode::addAttribute(const QString& name, bool value)
{
    addAttribute(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TXMLNode::addAttribute(const QString& name, int value)
{
    addAttribute(name, QString::number(value));
}

void TXMLNode::addAttribute(const QString& name, Unassigned)
{
    addAttribute(name, QString());
}

// An exact, case-sensitive match; among duplicate names, the first one wins.
int TXMLNode::findAttribute(const QString& name) const
{
    for (size_t i = 0; i < m_attributes.size(); ++i)
        if (m_attributes[i].name == name)
            return int(i);
    return -1;
}

// Answers empty text both for a missing attribute and for an empty one; callers use findAttribute
// to tell them apart.
QString TXMLNode::attributeValue(const QString& name) const
{
    const int i = findAttribute(name);
    return i < 0 ? QString() : m_attributes[size_t(i)].value;
}

// ---- writing -------------------------------------------------------------

namespace {

// Values are escaped so that any text survives a save and a load; text without
// these characters is written exactly as it stands.
QString escapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        // Tab, CR and LF are written as references because the reader turns literal ones into
        // spaces; a tab between a and b is saved as "a&#9;b" and read back as a tab.
        case '\t':
            out += QLatin1String("&#9;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Each level indents by one more space, and every line ends in CR LF. A node without children
// closes inside its own tag, as in <name a="1" />, even when it has attributes. Names and escaped
// values are turned into bytes by fsname::encode.
void writeNode(const TXMLNode& node, int depth, QByteArray& out)
{
    const QByteArray indent(depth, ' ');
    const QByteArray name = fsname::encode(node.name());
    out += indent;
    out += '<';
    out += name;
    if (!node.attributes().empty()) {
        for (const TXMLNodeField& field : node.attributes()) {
            out += ' ';
            out += fsname::encode(field.name);
            out += "=\"";
            out += fsname::encode(escapeValue(field.value));
            out += '"';
        }
    }
    if (node.childCount() == 0) {
        out += " />\r\n";
        return;
    }
    out += ">\r\n";
    for (int i = 0; i < node.childCount(); ++i)
        writeNode(*node.childAt(i), depth + 1, out);
    out += indent;
    out += "</";
    out += name;
    out += ">\r\n";
}

} // namespace

QByteArray TXMLNode::documentText() const
{
    QByteArray out;
    writeNode(*this, 0, out);
    return out;
}

void TXMLNode::saveDocument(const QString& path) const
{
    writeFileAtomically(path, documentText());
}

// ---- reading -------------------------------------------------------------

namespace {

// Deeper elements are read past, not kept: a hostile file of nested tags must not
// exhaust the stack or the memory. No state file comes near this depth.
constexpr int MaxDepth = 256;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameEnd(char c)
{
    return isSpace(c) || c == '/' || c == '>' || c == '=' || c == '"' || c == '\'';
}

struct Tag {
    QString name;
    std::vector<TXMLNodeField> attributes;
    bool empty = false;
};

class Reader {
public:
    explicit Reader(const QByteArray& text) : m_s(text.constData()), m_n(text.size()) {}

    std::unique_ptr<TXMLNode> read();

private:
    enum class Markup { StartTag, EndTag, Other, End };

    Markup next(Tag* tag);
    void skipPast(QByteArrayView terminator);
    void readTag(Tag* tag);
    QByteArray readName();
    QString decodeValue(QByteArrayView raw) const;

    const char* m_s;
    qsizetype m_n;
    qsizetype m_pos = 0;
};

// With no terminator, the position goes to the end, so an unclosed comment swallows the rest of
// the text.
void Reader::skipPast(QByteArrayView terminator)
{
    const qsizetype at = QByteArrayView(m_s + m_pos, m_n - m_pos).indexOf(terminator);
    m_pos = at < 0 ? m_n : m_pos + at + terminator.size();
}

// Moves past the next piece of markup; character data on the way is skipped.
Reader::Markup Reader::next(Tag* tag)
{
    while (m_pos < m_n) {
        if (m_s[m_pos] != '<') {
            const void* lt = memchr(m_s + m_pos, '<', size_t(m_n - m_pos));
            m_pos = lt ? static_cast<const char*>(lt) - m_s : m_n;
            continue;
        }
        const QByteArrayView rest(m_s + m_pos, m_n - m_pos);
        // The four opening bytes are passed first, so "<!-->" is not taken as a closed comment.
        if (rest.startsWith("<!--")) {
            m_pos += 4;
            skipPast("-->");
        } else if (rest.startsWith("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.startsWith("<?")) {
            skipPast("?>");
        } else if (rest.startsWith("<!")) {
            // A document type declaration may hold an internal subset in brackets.
            int brackets = 0;
            // Counts brackets so that a '>' inside an internal subset does not end the
            // declaration. The loop stops on the closing '>' or at the end of the text.
            for (++m_pos; m_pos < m_n; ++m_pos) {
                const char c = m_s[m_pos];
                if (c == '[')
                    ++brackets;
                else if (c == ']')
                    --brackets;
                else if (c == '>' && brackets <= 0)
                    break;
            }
            m_pos = qMin(m_pos + 1, m_n);
        } else if (rest.startsWith("</")) {
            skipPast(">");
            // End tags are not checked against any name; each one closes whatever element is
            // innermost.
            return Markup::EndTag;
        } else {
            // A '<' followed by something that yields no name, such as "< a>", is still read as a
            // tag and reported as Other.
            ++m_pos;
            readTag(tag);
            if (!tag->name.isEmpty())
                return Markup::StartTag;
        }
        return Markup::Other;
    }
    return Markup::End;
}

// Stops at a space, '/', '>', '=' or a quote, so it may return an empty name.
QByteArray Reader::readName()
{
    const qsizetype begin = m_pos;
    while (m_pos < m_n && !isNameEnd(m_s[m_pos]))
        ++m_pos;
    return QByteArray(m_s + begin, m_pos - begin);
}

// Reads a tag from just after its "<" to just after its ">".
void Reader::readTag(Tag* tag)
{
    tag->name = fsname::decode(readName());
    tag->attributes.clear();
    tag->empty = false;
    while (m_pos < m_n) {
        const char c = m_s[m_pos];
        if (isSpace(c)) {
            ++m_pos;
        } else if (c == '>') {
            ++m_pos;
            return;
        } else if (c == '/') {
            ++m_pos;
            if (m_pos < m_n && m_s[m_pos] == '>') {
                tag->empty = true;
                ++m_pos;
                return;
            }
        } else {
            const QByteArray name = readName();
            while (m_pos < m_n && isSpace(m_s[m_pos]))
                ++m_pos;
            if (m_pos >= m_n || m_s[m_pos] != '=') {
                // An empty name here means a quote, which is stepped over so the loop advances. A
                // name that is not followed by '=' is dropped, as with "checked" in "<a checked>".
                if (name.isEmpty())
                    ++m_pos; // a stray quote or '='
                continue;
            }
            ++m_pos;
            while (m_pos < m_n && isSpace(m_s[m_pos]))
                ++m_pos;
            if (m_pos >= m_n)
                break;
            const char quote = m_s[m_pos];
            qsizetype begin, end;
            // A quoted value runs to the next matching quote, or to the end of the text when none
            // follows. An unquoted value stops at whitespace or '>'.
            if (quote == '"' || quote == '\'') {
                begin = ++m_pos;
                const void* close = memchr(m_s + m_pos, quote, size_t(m_n - m_pos));
                end = close ? static_cast<const char*>(close) - m_s : m_n;
                m_pos = qMin(end + 1, m_n);
            } else {
                begin = m_pos;
                while (m_pos < m_n && !isSpace(m_s[m_pos]) && m_s[m_pos] != '>')
                    ++m_pos;
                end = m_pos;
            }
            // A value with no name before its '=' is read past and dropped.
            if (!name.isEmpty())
                tag->attributes.push_back(
                    {fsname::decode(name), decodeValue(QByteArrayView(m_s + begin, end - begin))});
        }
    }
}

// Attribute-value normalisation: the five entities, character references, and
// TAB, CR and LF as spaces. Any other reference stays as written.
QString Reader::decodeValue(QByteArrayView raw) const
{
    QString out;
    QByteArray run;
    // Plain bytes gather in run and are decoded as one piece rather than byte by byte, and
    // flushing before each reference keeps the output in order.
    auto flush = [&] {
        out += fsname::decode(run);
        run.clear();
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\t' || c == '\r' || c == '\n') {
            run += ' ';
            continue;
        }
        if (c != '&') {
            run += c;
            continue;
        }
        // An '&' with no later ';' stays a literal ampersand.
        const qsizetype semi = raw.indexOf(';', i + 1);
        if (semi < 0) {
            run += c;
            continue;
        }
        const QByteArrayView ref = raw.sliced(i + 1, semi - i - 1);
        char32_t cp = 0;
        if (ref == "lt")
            cp = '<';
        else if (ref == "gt")
            cp = '>';
        else if (ref == "amp")
            cp = '&';
        else if (ref == "apos")
            cp = '\'';
        else if (ref == "quot")
            cp = '"';
        else if (ref.size() > 1 && ref[0] == '#') {
            bool ok = false;
            const bool hex = ref[1] == 'x';
            const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
            // A reference allows up to eight digits, takes a lowercase 'x' for hex, and must give
            // a Unicode scalar value: "&#x41;" gives 'A', while "&#X41;", "&#0;" and "&#xD800;"
            // stay as written.
            const bool plain =
                !digits.isEmpty() && digits.size() <= 8
                && std::all_of(digits.begin(), digits.end(), [hex](char d) {
                       return (d >= '0' && d <= '9')
                              || (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')));
                   });
            const uint value = plain ? digits.toByteArray().toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
                cp = value;
        }
        // Example: "a&foo;b" keeps "&foo;" as text, because only the '&' is taken here and the
        // rest passes through as plain bytes.
        if (cp == 0) {
            run += c;
            continue;
        }
        flush();
        out += QString::fromUcs4(&cp, 1);
        i = semi;
    }
    flush();
    return out;
}

std::unique_ptr<TXMLNode> Reader::read()
{
    Tag tag;
    Markup m;
    // Anything before the first element is skipped, and text with no element at all gives nullptr.
    while ((m = next(&tag)) != Markup::StartTag)
        if (m == Markup::End)
            return nullptr;

    auto makeNode = [&](TXMLNode* parent) {
        TXMLNode* node = parent->addChild(tag.name);
        for (const TXMLNodeField& f : tag.attributes)
            node->addAttribute(f.name, f.value);
        return node;
    };
    auto root = std::make_unique<TXMLNode>(tag.name);
    for (const TXMLNodeField& f : tag.attributes)
        root->addAttribute(f.name, f.value);
    if (tag.empty)
        return root;

    // open holds the kept elements from the root to the innermost one. The loop ends when an end
    // tag pops the root, and anything after that is never read.
    std::vector<TXMLNode*> open{root.get()};
    int skipped = 0; // open elements below MaxDepth that are not kept
    while (!open.empty()) {
        m = next(&tag);
        // Truncated text ends the loop early, and the partial tree is returned.
        if (m == Markup::End)
            break;
        if (m == Markup::EndTag) {
            if (skipped > 0)
                --skipped;
            else
                open.pop_back();
        } else if (m == Markup::StartTag) {
            // Once MaxDepth elements are open, root included, deeper start tags are dropped.
            // skipped counts the dropped ones still open, so their end tags are absorbed and do
            // not close kept elements. Self-closing tags never open, so they are not counted.
            if (skipped > 0 || int(open.size()) >= MaxDepth) {
                if (!tag.empty)
                    ++skipped;
                continue;
            }
            TXMLNode* node = makeNode(open.back());
            if (!tag.empty)
                open.push_back(node);
        }
    }
    return root;
}

} // namespace

std::unique_ptr<TXMLNode> TXMLNode::parse(const QByteArray& text)
{
    return Reader(text).read();
}

// Answers nullptr when the file cannot be opened or holds no element.
std::unique_ptr<TXMLNode> TXMLNode::loadDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return parse(file.readAll());
}
