#pragma once
// The entries of an open folder, read from the kernel a block at a time (getdents64).
// Unlike readdir, which hands out one entry at a time from a buffer that the next call
// overwrites, a whole block stays readable until the next one is read, so its entries
// can be examined by several threads without copying their names first.

#include <QtGlobal>
#include <vector>

class EntryBlocks {
public:
    struct Entry {
        const char* name; ///< not terminated by the entry; length bytes long
        qsizetype length;
        unsigned char type; ///< DT_DIR, DT_REG, ... or DT_UNKNOWN
    };

    /// Reads the folder open as fd (not closed here), from where its offset stands.
    explicit EntryBlocks(int fd) : m_fd(fd) {}

    /// Reads the next block; false at the end of the folder or on a failure to read
    /// (error() tells which). "." and ".." are never among the entries.
    bool next();
    /// The entries of the last block, in the folder's order.
    const std::vector<Entry>& entries() const { return m_entries; }
    /// The errno of a failure to read, 0 at the end of the folder.
    int error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
    bool m_first = true;
    std::vector<char> m_buffer;
    std::vector<Entry> m_entries;
};
