#include "shell/mimebyname.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <bitset>
#include <cstring>
#include <vector>

namespace mimebyname {

namespace {

// The interface is Chinese whatever the system's language, while dates and numbers follow
// the user's locale: QMimeType::comment() answers in the language of the default locale,
// so the Chinese text is taken from the shared MIME database's file of the type itself,
// which carries its comment in every language (mime/TYPE.xml).
QString chineseComment(const QMimeType& mime)
{
    const QString file =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("mime/") + mime.name() + QStringLiteral(".xml"));
    QFile xml(file);
    if (!file.isEmpty() && xml.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&xml);
        QString anyChinese;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement() || reader.name() != QLatin1String("comment"))
                continue;
            const QString lang = reader.attributes().value(QLatin1String("xml:lang")).toString();
            if (lang == QLatin1String("zh_CN"))
                return reader.readElementText();
            if (lang == QLatin1String("zh") || lang == QLatin1String("zh_Hans"))
                anyChinese = reader.readElementText();
        }
        if (!anyChinese.isEmpty())
            return anyChinese;
    }
    return mime.comment();
}

struct Rule {
    quint16 type = 0;
    int weight = 0;
    int length = 0; // of the pattern: longer patterns win at equal weight
};

// A pattern the hash tables can't answer ("*.so.[0-9]*", "readme*"). The first and last
// characters, when they are not wildcards, reject most names before fnmatch runs.
struct GlobRule : Rule {
    QByteArray pattern; // UTF-8
    bool caseSensitive = false;
    char first = 0;
    char last = 0;
    int fixedLength = -1; // the bytes every match has, when the pattern has no "*"
    int tailLength = -1;  // the same for what follows the "*" of "*tail", when that is all
    QByteArray literal;   // the longest run of plain bytes every match contains
};

struct TypeInfo {
    QString name;
    bool described = false;
    QString description;
    QString icon;
    QString genericIcon;
};

// Shell-style matching of a whole name: "*", "?" and sets "[a-z]", "[!0-9]", on bytes.
// fnmatch would do, but in a UTF-8 locale it converts both texts to wide characters
// first, which made it the largest cost of a listing.
bool setMatches(const char*& p, char c)
{
    const char* start = ++p; // after "["
    const bool negate = *p == '!';
    if (negate)
        ++p;
    bool hit = false;
    for (bool first = true; *p && (first || *p != ']'); first = false) {
        if (p[1] == '-' && p[2] && p[2] != ']') {
            hit = hit || (uchar(c) >= uchar(p[0]) && uchar(c) <= uchar(p[2]));
            p += 3;
        } else {
            hit = hit || c == *p;
            ++p;
        }
    }
    if (*p != ']') { // not a set after all: "[" stands for itself
        p = start - 1;
        return c == '[';
    }
    ++p;
    return hit != negate;
}

// The end of the set that starts at p ("["), parsed as setMatches parses it, or null
// when it is not closed.
const char* setEnd(const char* p)
{
    ++p;
    if (*p == '!')
        ++p;
    for (bool first = true; *p && (first || *p != ']'); first = false)
        p += (p[1] == '-' && p[2] && p[2] != ']') ? 3 : 1;
    return *p == ']' ? p + 1 : nullptr;
}

// What a pattern tells before it is matched: how many bytes a match has when there is no
// "*", and the longest run of plain bytes. False for a pattern with a set that is not
// closed, which is left to globMatch alone.
bool describePattern(const char* p, int& fixedLength, QByteArray& literal)
{
    fixedLength = 0;
    literal.clear();
    const char* run = p;
    const auto endRun = [&](const char* at) {
        if (at - run > literal.size())
            literal = QByteArray(run, at - run);
    };
    while (*p) {
        if (*p == '*' || *p == '?' || *p == '[') {
            endRun(p);
            if (*p == '*')
                fixedLength = -1;
            else if (fixedLength >= 0)
                ++fixedLength;
            if (*p != '[')
                ++p;
            else if (!(p = setEnd(p)))
                return false;
            run = p;
            continue;
        }
        if (fixedLength >= 0)
            ++fixedLength;
        ++p;
    }
    endRun(p);
    return true;
}

bool globMatch(const char* p, const char* s)
{
    const char* starP = nullptr;
    const char* starS = nullptr;
    while (*s) {
        if (*p == '*') {
            starP = ++p;
            starS = s;
            continue;
        }
        const char* next = p;
        bool ok;
        if (*p == '?') {
            ok = true;
            ++next;
        } else if (*p == '[') {
            ok = setMatches(next, *s);
        } else {
            ok = *p && *p == *s;
            ++next;
        }
        if (ok) {
            p = next;
            ++s;
        } else if (starP) {
            p = starP;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == 0;
}

// Rules by a key of one to eight bytes packed into a word, in a table of open addressing:
// the suffix lookup made for nearly every name of a listing, without hashing a
// QByteArray. Keys hold no NUL byte, so no key packs to 0, which marks a free slot.
class WordTable {
public:
    static constexpr qsizetype MaxKey = 8;

    /// Takes the rules whose keys are one to eight bytes after their first skip bytes.
    void build(const QHash<QByteArray, Rule>& rules, qsizetype skip)
    {
        qsizetype count = 0;
        for (auto it = rules.cbegin(); it != rules.cend(); ++it)
            count += fits(it.key().size() - skip);
        int bits = 4;
        while ((qsizetype(1) << bits) < 2 * count)
            ++bits;
        m_keys.assign(size_t(1) << bits, 0);
        m_rules.assign(size_t(1) << bits, Rule());
        m_shift = 64 - bits;
        for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
            const qsizetype n = it.key().size() - skip;
            if (!fits(n))
                continue;
            const quint64 key = pack(it.key().constData() + skip, n);
            size_t i = slot(key);
            while (m_keys[i] != 0)
                i = (i + 1) & (m_keys.size() - 1);
            m_keys[i] = key;
            m_rules[i] = it.value();
        }
    }
    static bool fits(qsizetype n) { return n >= 1 && n <= MaxKey; }
    /// The rule of the n bytes at s, which fits(n).
    const Rule* find(const char* s, qsizetype n) const
    {
        const quint64 key = pack(s, n);
        for (size_t i = slot(key);; i = (i + 1) & (m_keys.size() - 1)) {
            if (m_keys[i] == key)
                return &m_rules[i];
            if (m_keys[i] == 0)
                return nullptr;
        }
    }

private:
    static quint64 pack(const char* s, qsizetype n)
    {
        quint64 key = 0;
        memcpy(&key, s, size_t(n));
        return key;
    }
    size_t slot(quint64 key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift); }

    // Apart, so that a lookup that finds nothing reads only keys.
    std::vector<quint64> m_keys = std::vector<quint64>(1);
    std::vector<Rule> m_rules = std::vector<Rule>(1);
    int m_shift = 63;
};

// The lengths of a table's keys, so that most names are never hashed for it.
class Lengths {
public:
    void build(const QHash<QByteArray, Rule>& rules)
    {
        for (auto it = rules.cbegin(); it != rules.cend(); ++it)
            m_bits.set(size_t(qMin<qsizetype>(it.key().size(), Longest)));
    }
    bool has(qsizetype n) const { return n >= Longest || m_bits.test(size_t(n)); }

private:
    static constexpr qsizetype Longest = 255; // and longer
    std::bitset<Longest + 1> m_bits;
};

bool better(const Rule& a, const Rule* b)
{
    return !b || a.weight > b->weight || (a.weight == b->weight && a.length > b->length);
}

bool hasWildcard(const QString& s)
{
    return s.contains(u'*') || s.contains(u'?') || s.contains(u'[');
}

class Table {
public:
    Table()
    {
        for (const char* fixed :
             {"application/octet-stream", "inode/directory", "inode/symlink", "inode/blockdevice",
              "inode/chardevice", "inode/fifo", "inode/socket"})
            intern(QString::fromLatin1(fixed));
        // Later directories of the search path are overridden by earlier ones, so read
        // them last to first and let earlier rules replace later ones.
        const QStringList files = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                            QStringLiteral("mime/globs2"));
        for (auto it = files.crbegin(); it != files.crend(); ++it)
            readGlobs2(*it);
        m_haveGlobs = !files.isEmpty();
        m_literalLengths.build(m_literal);
        m_literalCsLengths.build(m_literalCs);
        m_suffixLengths.build(m_suffix);
        m_suffixCsLengths.build(m_suffixCs);
        // The keys of the suffix tables start with their dot.
        m_shortSuffix.build(m_suffix, 1);
        m_shortSuffixCs.build(m_suffixCs, 1);
    }

    quint16 typeOf(const QByteArray& name)
    {
        if (!m_haveGlobs)
            return typeFromDatabase(QString::fromUtf8(name));
        if (name.isEmpty() || name.size() > 1024)
            return OctetStream;
        if (m_literalCsLengths.has(name.size()))
            if (const auto it = m_literalCs.constFind(name); it != m_literalCs.cend())
                return it->type;
        // The rules are in lower case. Names are nearly always ASCII, which is folded
        // here without an allocation; others go through QString.
        char buffer[1025];
        QByteArray folded;
        const char* lower = buffer;
        bool ascii = true;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char c = name[i];
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
            buffer[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        }
        qsizetype lowerSize = name.size();
        buffer[lowerSize] = 0;
        if (!ascii) {
            folded = QString::fromUtf8(name).toLower().toUtf8();
            lower = folded.constData();
            lowerSize = folded.size();
        }
        const QByteArray lowerName = QByteArray::fromRawData(lower, lowerSize);
        if (m_literalLengths.has(lowerSize))
            if (const auto it = m_literal.constFind(lowerName); it != m_literal.cend())
                return it->type;

        const Rule* best = nullptr;
        // The longest suffix that has a rule: from the first dot on.
        const auto suffixCs = [&](qsizetype dot) -> const Rule* {
            if (!m_suffixCsLengths.has(name.size() - dot))
                return nullptr;
            const auto it = m_suffixCs.constFind(
                QByteArray::fromRawData(name.constData() + dot, name.size() - dot));
            return it != m_suffixCs.cend() ? &*it : nullptr;
        };
        const auto suffix = [&](qsizetype dot) -> const Rule* {
            if (!m_suffixLengths.has(lowerSize - dot))
                return nullptr;
            const auto it =
                m_suffix.constFind(QByteArray::fromRawData(lower + dot, lowerSize - dot));
            return it != m_suffix.cend() ? &*it : nullptr;
        };
        if (ascii) {
            for (qsizetype dot = name.indexOf('.', 1); dot >= 0 && !best;
                 dot = name.indexOf('.', dot + 1)) {
                const qsizetype after = name.size() - dot - 1;
                if (WordTable::fits(after)) {
                    if (!(best = m_shortSuffixCs.find(name.constData() + dot + 1, after)))
                        best = m_shortSuffix.find(lower + dot + 1, after);
                } else if (!(best = suffixCs(dot))) {
                    best = suffix(dot);
                }
            }
        } else {
            for (qsizetype dot = name.indexOf('.', 1); dot >= 0 && !best;
                 dot = name.indexOf('.', dot + 1))
                best = suffixCs(dot);
            for (qsizetype dot = lowerName.indexOf('.', 1); dot >= 0 && !best;
                 dot = lowerName.indexOf('.', dot + 1))
                best = suffix(dot);
        }
        if (!m_globs.isEmpty()) {
            const QByteArray exact = QByteArray::fromRawData(name.constData(), name.size());
            const QByteArray nameZ = name; // QByteArray data is NUL-terminated
            for (const GlobRule& g : m_globs) {
                const char* subject = g.caseSensitive ? nameZ.constData() : lower;
                const qsizetype size = g.caseSensitive ? exact.size() : lowerSize;
                if ((g.first && subject[0] != g.first) || (g.last && subject[size - 1] != g.last)
                    || !better(g, best) || (g.fixedLength >= 0 && size != g.fixedLength))
                    continue;
                // "*tail" matches where the tail matches the name's last bytes.
                if (g.tailLength >= 0) {
                    if (size >= g.tailLength
                        && globMatch(g.pattern.constData() + 1, subject + size - g.tailLength))
                        best = &g;
                    continue;
                }
                if (!g.literal.isEmpty() && !QByteArrayView(subject, size).contains(g.literal))
                    continue;
                if (globMatch(g.pattern.constData(), subject))
                    best = &g;
            }
        }
        return best ? best->type : quint16(OctetStream);
    }

    quint16 intern(const QString& mimeName)
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_numbers.constFind(mimeName); it != m_numbers.cend())
            return *it;
        if (m_types.size() >= 0xFFFF)
            return OctetStream;
        const auto number = quint16(m_types.size());
        TypeInfo info;
        info.name = mimeName;
        m_types.append(info);
        m_numbers.insert(mimeName, number);
        return number;
    }

    TypeInfo info(quint16 type)
    {
        QMutexLocker lock(&m_mutex);
        if (type >= m_types.size())
            type = OctetStream;
        TypeInfo& info = m_types[type];
        if (!info.described) {
            const QMimeType mime = QMimeDatabase().mimeTypeForName(info.name);
            info.description = mime.isValid() ? chineseComment(mime) : info.name;
            info.icon = mime.isValid() ? mime.iconName() : QString(info.name).replace(u'/', u'-');
            info.genericIcon = mime.isValid() ? mime.genericIconName() : QStringLiteral("unknown");
            info.described = true;
        }
        return info;
    }

private:
    void readGlobs2(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        m_seenInFile.clear();
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.split(':');
            if (fields.size() < 3)
                continue;
            bool ok = false;
            const int weight = fields[0].toInt(&ok);
            const QString pattern = QString::fromUtf8(fields[2]);
            if (!ok || pattern.isEmpty() || fields[1].isEmpty())
                continue;
            const bool cs = fields.size() > 3 && fields[3].split(',').contains("cs");
            Rule rule;
            rule.type = intern(QString::fromUtf8(fields[1]));
            rule.weight = weight;
            rule.length = int(pattern.size());
            if (!hasWildcard(pattern)) {
                put(cs ? m_literalCs : m_literal, fields[2], rule);
            } else if (pattern.startsWith(QLatin1String("*.")) && !hasWildcard(pattern.mid(1))) {
                put(cs ? m_suffixCs : m_suffix, fields[2].mid(1), rule);
            } else {
                GlobRule g;
                static_cast<Rule&>(g) = rule;
                g.pattern = fields[2];
                g.caseSensitive = cs;
                const char f = g.pattern.front(), l = g.pattern.back();
                g.first = (f == '*' || f == '?' || f == '[') ? 0 : f;
                g.last = (l == '*' || l == '?' || l == ']') ? 0 : l;
                int tail = -1;
                QByteArray tailLiteral;
                if (describePattern(g.pattern.constData(), g.fixedLength, g.literal) && f == '*'
                    && describePattern(g.pattern.constData() + 1, tail, tailLiteral))
                    g.tailLength = tail;
                m_globs.append(g);
            }
        }
    }

    // Within one file the heavier rule comes first and stays; a file read later (an
    // earlier directory of the search path) replaces what came before.
    void put(QHash<QByteArray, Rule>& table, const QByteArray& key, const Rule& rule)
    {
        QSet<QByteArray>& seen = m_seenInFile[&table];
        auto it = table.find(key);
        if (it == table.end() || !seen.contains(key))
            table.insert(key, rule);
        else if (rule.weight > it->weight)
            *it = rule;
        seen.insert(key);
    }

    quint16 typeFromDatabase(const QString& fileName)
    {
        const QMimeType mime =
            QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        return intern(mime.isValid() ? mime.name() : QStringLiteral("application/octet-stream"));
    }

    // Filled once in the constructor, then only read: no lock needed for lookups.
    QHash<QByteArray, Rule> m_literal, m_literalCs, m_suffix, m_suffixCs; // keys in UTF-8
    Lengths m_literalLengths, m_literalCsLengths, m_suffixLengths, m_suffixCsLengths;
    WordTable m_shortSuffix, m_shortSuffixCs; // the suffixes of one to eight bytes
    QList<GlobRule> m_globs;
    QHash<const void*, QSet<QByteArray>> m_seenInFile; // keys of the file being read
    bool m_haveGlobs = false;

    QMutex m_mutex; // guards the type list, which grows for names outside the globs
    QList<TypeInfo> m_types;
    QHash<QString, quint16> m_numbers;
};

Table& table()
{
    // Never destroyed: a listing thread, which the program's end does not wait for,
    // may still be looking types up while the end destroys the statics.
    static Table& instance = *new Table;
    return instance;
}

} // namespace

quint16 typeOf(const QString& fileName)
{
    return table().typeOf(fileName.toUtf8());
}
quint16 typeOf(const QByteArray& fileName)
{
    return table().typeOf(fileName);
}
quint16 typeByName(const QString& mimeName)
{
    return table().intern(mimeName);
}
QString name(quint16 type)
{
    return table().info(type).name;
}
QString description(quint16 type)
{
    return table().info(type).description;
}
QString iconName(quint16 type)
{
    return table().info(type).icon;
}
QString genericIconName(quint16 type)
{
    return table().info(type).genericIcon;
}

} // namespace mimebyname
