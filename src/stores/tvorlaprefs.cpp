/*
 * Keeps the four preferences in a table built from fixed defaults and moves it to and from an XML
 * file whose root is "preferences", with one element per entry carrying a "value" and a "value2"
 * attribute. Init must run first: it fills Prefs and sets Count, and every lookup, Load included,
 * searches only the first Count entries. Lookups fold ASCII case on both sides, so "tabalignment"
 * finds "TabAlignment".
 */
#include "stores/tvorlaprefs.h"

#include "base/trace.h"
#include "base/usermessage.h"
#include "stores/atomicfile.h"
#include "stores/txmlnode.h"

#include <QFileInfo>

// An unassigned slot gives empty text, so after a save and a load it comes back as an empty
// QString and is no longer unassigned.
QString prefText(const PrefValue& value)
{
    if (const int* i = std::get_if<int>(&value))
        return QString::number(*i);
    if (const QString* s = std::get_if<QString>(&value))
        return *s;
    return QString();
}

// An integer converts directly and any other slot goes through its text: QString("12") gives 12,
// while "blue" or an unassigned slot sets ok false.
int prefInt(const PrefValue& value, bool* ok)
{
    if (const int* i = std::get_if<int>(&value)) {
        *ok = true;
        return *i;
    }
    return xmlToInt(prefText(value), ok);
}

namespace {

// The names of the PrefKey values, in their order.
const char* const Names[] = {"InactiveBrowserColor", "NewTabDefaultFolder", "DefaultLayout",
                             "TabAlignment"};

// Both value slots start unassigned, and Init copies the defaults into them. Only the folder entry
// has a second default.
std::vector<TVorlaPref> defaultTable()
{
    const PrefValue none;
    return {
        {Names[0],
         "Inactive Browser Color",
         15658734,
         none,
         {},
         {},
         "Set the color of the inactive browser."},
        {Names[1],
         "New Tab Default Folder",
         QStringLiteral("我的电脑"),
         QString::fromLatin1(ComputerFolderPath),
         {},
         {},
         "Set the directory that new tabs will point to."},
        {Names[2],
         "Default Layout",
         QString(),
         none,
         {},
         {},
         "Set the default layout to be loaded when vorlaFile is started."},
        {Names[3],
         "Tab Alignment",
         0,
         none,
         {},
         {},
         "Set the default tab alignment when vorlaFile is started."},
    };
}

} // namespace

// Indexes Names by the enum's value, so Names must keep PrefKey order. It needs no Init, because
// it reads the fixed array.
QString TVorlaPrefs::keyName(PrefKey key)
{
    return QString::fromLatin1(Names[size_t(key)]);
}

int TVorlaPrefs::findEntry(const QString& key) const
{
    const QString folded = foldAscii(key);
    for (int i = 0; i < Count; ++i)
        if (foldAscii(Prefs[size_t(i)].Name) == folded)
            return i;
    return -1;
}

// Calling it again discards loaded and set values. An existing file is left for Load to read; a
// missing one is written at once, and Save's FileError propagates.
void TVorlaPrefs::Init(const QString& path)
{
    Prefs = defaultTable();
    for (TVorlaPref& p : Prefs) {
        p.Value = p.DefaultValue;
        p.Value2 = p.DefaultValue2;
    }
    Count = int(Prefs.size());
    if (!QFileInfo::exists(path))
        Save(path);
}

// Only slots whose attribute is present are overwritten. Unknown elements are skipped, and when an
// entry appears twice the later element wins. Values stay texts, so a loaded colour is parsed only
// by GetInt.
std::optional<DamagedFile> TVorlaPrefs::Load(const QString& path)
{
    std::optional<DamagedFile> damaged;
    const auto doc = readStateDocument(path, QStringLiteral("preferences"), &damaged);
    if (!doc)
        return damaged;
    for (int i = 0; i < doc->childCount(); ++i) {
        const TXMLNode* child = doc->childAt(i);
        const int entry = findEntry(child->name());
        if (entry < 0)
            continue; // an entry of another version
        TVorlaPref& p = Prefs[size_t(entry)];
        if (child->findAttribute(QStringLiteral("value")) >= 0)
            p.Value = child->attributeValue(QStringLiteral("value"));
        if (child->findAttribute(QStringLiteral("value2")) >= 0)
            p.Value2 = child->attributeValue(QStringLiteral("value2"));
    }
    return damaged;
}

QByteArray TVorlaPrefs::documentText() const
{
    TXMLNode root(QStringLiteral("preferences"));
    for (const TVorlaPref& p : Prefs) {
        TXMLNode* node = root.addChild(p.Name);
        node->addAttribute(QStringLiteral("value"), prefText(p.Value));
        node->addAttribute(QStringLiteral("value2"), prefText(p.Value2));
    }
    return root.documentText();
}

void TVorlaPrefs::Save(const QString& path) const
{
    TraceScope scope("TVorlaPrefs.Save");
    writeFileAtomically(path, documentText());
}

void TVorlaPrefs::Apply() const
{
    if (m_host)
        m_host->applyInactiveColor(GetInt(PrefKey::InactiveBrowserColor));
}

TVorlaPref TVorlaPrefs::GetPref(const QString& key) const
{
    const int entry = findEntry(key);
    if (entry >= 0)
        return Prefs[size_t(entry)];
    TVorlaPref missing;
    missing.Name = QStringLiteral("not found");
    return missing;
}

// An unknown key answers empty text, not an unassigned slot.
PrefValue TVorlaPrefs::GetValue(const QString& key) const
{
    const int entry = findEntry(key);
    return entry >= 0 ? Prefs[size_t(entry)].Value : PrefValue(QString());
}

int TVorlaPrefs::IndexOfPref(const QString& key) const
{
    const int entry = findEntry(key);
    if (entry < 0)
        tellUser(m_messages, QStringLiteral("invalid setting!"));
    return entry;
}

// An unknown key is ignored without any message.
void TVorlaPrefs::SetValue(const QString& key, const PrefValue& value)
{
    const int entry = findEntry(key);
    if (entry >= 0)
        Prefs[size_t(entry)].Value = value;
}

void TVorlaPrefs::SetValue2(const QString& key, const PrefValue& value)
{
    const int entry = findEntry(key);
    if (entry >= 0)
        Prefs[size_t(entry)].Value2 = value;
}

// An unknown key answers 0. Example: TabAlignment holding "left" logs an error and answers its
// default 0. A text default, such as DefaultLayout's empty one, does not convert either, and
// xmlToInt then yields 0.
int TVorlaPrefs::GetInt(const QString& key) const
{
    const int entry = findEntry(key);
    if (entry < 0)
        return 0;
    const TVorlaPref& p = Prefs[size_t(entry)];
    bool ok = false;
    const int value = prefInt(p.Value, &ok);
    if (ok)
        return value;
    trace::error(QStringLiteral("preference \"%1\" holds \"%2\", not a number; using the default")
                     .arg(p.Name, prefText(p.Value)));
    return prefInt(p.DefaultValue, &ok);
}
