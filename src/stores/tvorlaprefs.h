#pragma once
// The four typed preferences (a colour, a folder, a layout name, a tab side), each
// with two value slots, kept in prefs.xml.

#include "stores/damagedfile.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

class UserMessages;

/// A value slot: unassigned, an integer or a text.
using PrefValue = std::variant<std::monostate, int, QString>;

/// The slot as text: empty when unassigned, decimal digits for an integer.
QString prefText(const PrefValue& value);
/// The slot as an integer; ok is false when its text is not a decimal integer.
int prefInt(const PrefValue& value, bool* ok);

struct TVorlaPref {
    QString Name;
    QString Title;
    PrefValue DefaultValue;
    PrefValue DefaultValue2;
    PrefValue Value;
    PrefValue Value2;
    QString Description;
};

/// The four preferences, in the order of their entries. Each is stored under its own
/// name ("InactiveBrowserColor", ...) in lower case.
enum class PrefKey { InactiveBrowserColor, NewTabDefaultFolder, DefaultLayout, TabAlignment };

/// What the preferences store pushes into the user interface.
class PrefsHost {
public:
    virtual ~PrefsHost() = default;
    /// Colours the pane that is not active; colour is 0x00BBGGRR.
    virtual void applyInactiveColor(int colour) = 0;
};

class TVorlaPrefs {
public:
    /// host takes the inactive pane's colour; messages shows "invalid setting!". Either
    /// may be missing (tests of the table alone).
    explicit TVorlaPrefs(PrefsHost* host = nullptr, UserMessages* messages = nullptr)
        : m_host(host), m_messages(messages)
    {}

    /// Fills the table with the defaults; writes a first file when path does not exist.
    void Init(const QString& path);
    /// Reads path; values are taken as texts. A missing file or foreign root changes
    /// nothing. A file that exists but cannot be read as preferences is moved aside
    /// (keepDamagedFile); the answer tells where, for the user.
    std::optional<DamagedFile> Load(const QString& path);
    /// Writes the whole file, atomically. Throws FileError.
    void Save(const QString& path) const;
    QByteArray documentText() const;
    /// Colours the inactive pane with "InactiveBrowserColor" (the default when it does not
    /// convert).
    void Apply() const;

    TVorlaPref GetPref(PrefKey key) const { return GetPref(keyName(key)); }
    PrefValue GetValue(PrefKey key) const { return GetValue(keyName(key)); }
    void SetValue(PrefKey key, const PrefValue& value) { SetValue(keyName(key), value); }
    void SetValue2(PrefKey key, const PrefValue& value) { SetValue2(keyName(key), value); }
    int GetInt(PrefKey key) const { return GetInt(keyName(key)); }
    /// The name a preference is known by, in the file and to the lookups by name.
    static QString keyName(PrefKey key);

    // Lookups by name, as the preferences are named in the file; any letter case.
    /// A copy of the entry; one named "not found" for an unknown key.
    TVorlaPref GetPref(const QString& key) const;
    /// A copy of Value; empty text for an unknown key.
    PrefValue GetValue(const QString& key) const;
    /// Shows "invalid setting!" and answers -1 for an unknown key.
    int IndexOfPref(const QString& key) const;
    void SetValue(const QString& key, const PrefValue& value);
    void SetValue2(const QString& key, const PrefValue& value);

    /// An integer preference, falling back to its default when the stored text does
    /// not convert (a hand-edited file must not stop the program).
    int GetInt(const QString& key) const;

    std::vector<TVorlaPref> Prefs;
    int Count = 0;

private:
    int findEntry(const QString& key) const;
    PrefsHost* m_host;
    UserMessages* m_messages;
};

/// The parsing name of the Computer folder, the default folder of new tabs.
inline constexpr char ComputerFolderPath[] = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
