#pragma once
// Named tab sets (layouts.xml) and single named tabs (favorites.xml). The stores keep
// nothing between calls: every operation reads the whole file and, when it changes
// something, replaces the whole file in one atomic write. A lock file beside the file
// is held around each read-modify-write, so two running copies do not lose each
// other's entries. Names are compared without regard to the case of ASCII letters.
// Writing throws FileError.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// One tab as the files keep it: its short name and its full path.
struct StoredTab {
    QString shortName;
    QString fullPath;
    bool operator==(const StoredTab&) const = default;
};

class TTabLayout {
public:
    /// The names of the stored layouts in file order; empty when the file is missing or
    /// its root is not "layouts".
    QStringList ListLayouts(const QString& path) const;
    /// Writes a file that holds no layout; whether the file exists afterwards.
    bool CreateLayoutsFile(const QString& path) const;
    /// The tabs of the layout of that name (of the last one, when several have it);
    /// nothing when the name is empty or no layout has it.
    std::optional<QList<StoredTab>> ReadLayout(const QString& path, const QString& name) const;
    /// Stores the tabs under the name, at the end of the file, replacing a layout of
    /// that name. True when the name was new; false when it replaced one or the file's
    /// root is not "layouts" (then nothing is written).
    bool WriteLayout(const QString& path, const QString& name, const QList<StoredTab>& tabs) const;
    /// Rewrites the file without the layouts of that name (and without anything that
    /// is not a layout); nothing when the file is missing or not a layouts file.
    void RemoveLayout(const QString& path, const QString& name) const;
};

class TTabFavorites {
public:
    QStringList ListFavorites(const QString& path) const;
    bool CreateFavoritesFile(const QString& path) const;
    /// The tab of every favorite of that name, in file order.
    QList<StoredTab> ReadFavorites(const QString& path, const QString& name) const;
    /// Stores the tab under the name, at the end of the file, replacing a favorite of
    /// that name. True when the name was new.
    bool WriteFavorite(const QString& path, const QString& name, const StoredTab& tab) const;
    void RemoveFavorite(const QString& path, const QString& name) const;
};
