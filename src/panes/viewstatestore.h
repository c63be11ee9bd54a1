#pragma once
// The per-folder view-state store of one pane: the last view state of each folder the
// pane showed, keyed by the folder's identifier list in its binary form, kept for the
// most recently used folders only and saved to states1.dat / states2.dat.

#include "panes/folderviewstate.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

class ViewStateStore {
public:
    /// The number of folders kept by default; older records are dropped first.
    static constexpr int DefaultCapacity = 4096;
    /// The format version the panes read and write.
    static constexpr int FormatVersion = 4;

    explicit ViewStateStore(int capacity = DefaultCapacity);

    /// The folder's record, if there is one. Looking a record up makes it the most
    /// recently used.
    std::optional<FolderViewState> find(const QByteArray& folderId);
    /// Stores the folder's record, replacing an earlier one, as the most recently used.
    void store(const QByteArray& folderId, const FolderViewState& state);
    void remove(const QByteArray& folderId);
    void clear();
    int count() const { return int(m_records.size()); }
    int capacity() const { return m_capacity; }

    /// The records in our binary format, least recently used first.
    QByteArray serialize(int version = FormatVersion) const;
    /// Replaces the records with those of data. Data that is damaged, truncated, of
    /// another version or not ours leaves the store empty and returns false.
    bool deserialize(const QByteArray& data, int version = FormatVersion);

    /// Reads the file; a missing file leaves the store unchanged, a file that cannot be
    /// read or is damaged empties it and writes a trace message. Never throws.
    bool load(const QString& path, int version = FormatVersion);
    /// Replaces the file atomically. Throws FileError when it cannot be written.
    void save(const QString& path, int version = FormatVersion) const;

private:
    struct Entry {
        FolderViewState state;
        quint64 stamp = 0;
    };
    void dropOldest();

    QHash<QByteArray, Entry> m_records;
    quint64 m_clock = 0;
    int m_capacity;
};
