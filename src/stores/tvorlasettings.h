#pragma once
// The ten on/off settings, and the window values that settings.xml carries with them
// (geometry, four box widths, two pane font sizes, the last active layout).

#include "stores/damagedfile.h"

#include <QString>
#include <optional>
#include <vector>

class UserMessages;

struct TVorlaSetting {
    QString Name;
    QString Title;
    bool Default = false;
    bool Value = false;
    QString Description;
};

/// The ten settings, in the order of their rows. Each is stored under its own name
/// ("AlwaysOnTop", ...) in lower case.
enum class SettingKey {
    AlwaysOnTop,
    CloseToTray,
    ConfirmDelete,
    OneInstance,
    ShowHiddenFiles,
    ShowLongPaths,
    ShowTaskBarButton,
    StartMinimized,
    SwitchTabsOnDrag,
    DualPanes
};

/// The window values settings.xml holds, in the order of its "screenpos" and "fonts".
enum class WindowValue {
    Left,
    Top,
    Width,
    Height,
    Splitter,
    PathToolbar,
    FilterBar,
    LayoutsBar,
    FavoritesBar,
    FontSize1,
    FontSize2
};

/// The pane font sizes, in points: those the font-size command steps through, and the
/// one a pane starts with. A stored size outside them reads as the default.
namespace fontsize {
inline constexpr int Min = 4;
inline constexpr int Max = 17;
inline constexpr int Default = 8;
} // namespace fontsize

/// What the settings store reads from and pushes into the user interface.
/// The main window implements it; tests hand in their own.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    virtual int windowValue(WindowValue which) const = 0;
    virtual void setWindowValue(WindowValue which, int value) = 0;
    /// A load has set every window value the file holds: the window may now check them
    /// together (a size and a place that only make sense on the screen as a pair).
    virtual void windowValuesLoaded() {}

    virtual void applyShowLongPaths(bool on) = 0;
    virtual void applyDualPanes(bool on) = 0;
    virtual void applyShowTaskBarButton(bool on) = 0;
    virtual void applyShowHiddenFiles(bool on) = 0;
    virtual void applyAlwaysOnTop(bool on) = 0;
};

class TVorlaSettings {
public:
    /// host takes the window values and the applied settings; messages shows "invalid
    /// setting!". Either may be missing (tests of the table alone).
    explicit TVorlaSettings(SettingsHost* host = nullptr, UserMessages* messages = nullptr)
        : m_host(host), m_messages(messages)
    {}

    /// Fills the table with the defaults; writes a first file when path does not exist.
    void Init(const QString& path);
    /// Reads path; a missing file or a foreign root changes nothing. A value that does
    /// not convert keeps the current value and reading goes on. A file that exists but
    /// cannot be read as settings is moved aside (keepDamagedFile); the answer tells
    /// where, for the user.
    std::optional<DamagedFile> Load(const QString& path);
    /// Writes the whole file, atomically. Throws FileError.
    void Save(const QString& path) const;
    QByteArray documentText() const;
    /// Pushes long paths, dual panes, taskbar button, hidden files and topmost into the host.
    void Apply() const;

    bool GetValue(SettingKey key) const { return GetValue(keyName(key)); }
    void SetValue(SettingKey key, bool value) { SetValue(keyName(key), value); }
    /// The name a setting is known by, in the file and to the lookups by name.
    static QString keyName(SettingKey key);

    // Lookups by name, as the settings are named in the file; any letter case.
    /// Shows "invalid setting!" and answers false for an unknown key.
    bool GetValue(const QString& key) const;
    /// Does nothing for an unknown key.
    void SetValue(const QString& key, bool value);
    /// Shows "invalid setting!" and answers -1 for an unknown key.
    int IndexOfSetting(const QString& key) const;
    /// A row named "not found" for an unknown key.
    TVorlaSetting GetSetting(const QString& key) const;
    TVorlaSetting GetSettingAt(int row) const;
    bool GetValueAt(int row) const;
    void SetValueAt(int row, bool value);
    bool ToggleShowLongPaths();
    bool ShowTaskBarButton() const;
    void SetLastActive(const QString& layout) { LastActive = layout; }

    std::vector<TVorlaSetting> Settings;
    int Count = 0;
    QString LastActive;

private:
    int findRow(const QString& key) const;
    SettingsHost* m_host;
    UserMessages* m_messages;
};
