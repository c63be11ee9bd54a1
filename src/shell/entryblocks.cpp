#include "shell/entryblocks.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>

namespace {

// The first block is small, so that the first items of a large folder show at once;
// later ones are larger, for fewer calls and fewer hand-overs between threads.
constexpr size_t FirstBlockBytes = 32 * 1024;
constexpr size_t BlockBytes = 128 * 1024;

} // namespace

bool EntryBlocks::next()
{
    m_entries.clear();
    m_buffer.resize(m_first ? FirstBlockBytes : BlockBytes);
    m_first = false;
    for (;;) {
        const ssize_t n = getdents64(m_fd, m_buffer.data(), m_buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = n < 0 ? errno : 0;
            return false;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(m_buffer.data() + at);
            at += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            m_entries.push_back({name, qsizetype(strlen(name)), d->d_type});
        }
        // A block of only "." and ".." is not the end of the folder.
        if (!m_entries.empty())
            return true;
    }
}
