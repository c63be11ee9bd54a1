#include "shell/folderlister.h"

#include "base/systemerror.h"
#include "base/workshare.h"
#include "shell/entryblocks.h"
#include "shell/fsname.h"
#include "shell/listingorder.h"
#include "shell/mimebyname.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The first batch goes out quickly so the pane shows something at once; later ones are
// spaced so that the user-interface thread isn't kept busy inserting and sorting.
constexpr int FirstBatchMs = 15;
constexpr qint64 BatchMs = 60;
constexpr qint64 LongestBatchMs = 400;

class Batcher {
public:
    explicit Batcher(FolderLister::Sink& sink) : m_sink(sink)
    {
        m_clock.start();
        m_total.start();
    }
    void add(FolderItem&& item)
    {
        m_batch.append(std::move(item));
        // Each batch costs a merge over all rows so far and the views a new layout, so
        // a long listing sends batches further apart as it goes on; none larger than
        // the user-interface thread takes well within a frame (the items move into
        // the model's memory, fresh and faulted in as they go).
        if ((m_batch.size() & 63) == 0
            && (m_batch.size() >= FolderLister::LargestBatch
                || m_clock.elapsed()
                       >= (m_sent ? qBound(BatchMs, m_total.elapsed() / 3, LongestBatchMs)
                                  : FirstBatchMs)))
            flush();
    }
    /// The folder's own guess of how many entries it holds.
    void expect(qsizetype entries) { m_order.reserve(entries); }
    /// Sends the batch; the last one of the listing with last.
    void flush(bool last = false)
    {
        // Sorted here, in the order a pane shows by default (folders first, then by
        // name), and merged into the order of everything listed so far: the
        // user-interface thread takes that order as it is.
        // A folder read in name order or against it (a tmpfs lists the newest entry
        // first, so files made in name order come backwards) needs no sort.
        const auto before = [](const FolderItem& a, const FolderItem& b) {
            return ListingOrder::before(a, b);
        };
        if (std::is_sorted(m_batch.crbegin(), m_batch.crend(), before))
            std::reverse(m_batch.begin(), m_batch.end());
        else if (!std::is_sorted(m_batch.cbegin(), m_batch.cend(), before))
            std::sort(m_batch.begin(), m_batch.end(), before);
        const qsizetype size = m_batch.size();
        if (!m_batch.isEmpty()) {
            m_order.add(m_batch, last);
            m_sink.itemsInOrder(std::move(m_batch), m_order.rows());
        }
        // Batches grow as a listing goes on: room for a bit more than the last one.
        m_batch = {};
        m_batch.reserve(qMin(size + size / 4, FolderLister::LargestBatch));
        m_sent = true;
        m_clock.restart();
    }

private:
    FolderLister::Sink& m_sink;
    QList<FolderItem> m_batch;
    ListingOrder m_order;
    QElapsedTimer m_clock;
    QElapsedTimer m_total;
    bool m_sent = false;
};

qint64 millis(const statx_timestamp& t)
{
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

quint16 typeOfMode(quint32 mode, const QByteArray& name)
{
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return mimebyname::Directory;
    case S_IFBLK:
        return mimebyname::BlockDevice;
    case S_IFCHR:
        return mimebyname::CharDevice;
    case S_IFIFO:
        return mimebyname::Fifo;
    case S_IFSOCK:
        return mimebyname::Socket;
    default:
        return mimebyname::typeOf(name);
    }
}

// The names a folder's .hidden file lists, one per line.
QSet<QByteArray> readHiddenList(int dirFd)
{
    QSet<QByteArray> names;
    const int fd = openat(dirFd, ".hidden", O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return names;
    QFile file;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QByteArray text = file.read(1 << 20);
        for (const QByteArray& line : text.split('\n'))
            if (!line.isEmpty())
                names.insert(line.endsWith('\r') ? line.chopped(1) : line);
    } else {
        ::close(fd);
    }
    return names;
}

enum class Read { Ok, Vanished, Skipped };

// Reads one entry of an open folder. An entry removed since the folder listed it is skipped;
// one that can't be examined (no search permission on the folder) is listed without
// details.
Read readEntry(int dirFd, const QByteArray& name, unsigned char dType,
               const QSet<QByteArray>& hiddenList, bool showHidden, FolderItem& item)
{
    const bool hidden = name.startsWith('.') || hiddenList.contains(name);
    if (hidden && !showHidden)
        return Read::Skipped;
    item.setFileName(name);
    if (hidden)
        item.flags |= FolderItem::Hidden;

    constexpr unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;
    struct statx sx;
    if (statx(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW, mask, &sx) != 0) {
        if (errno == ENOENT)
            return Read::Vanished;
        item.flags |= FolderItem::Unknown;
        if (dType == DT_DIR) {
            item.flags |= FolderItem::Folder;
            item.type = mimebyname::Directory;
        } else {
            item.type = mimebyname::typeOf(name);
        }
        return Read::Ok;
    }
    if (S_ISLNK(sx.stx_mode)) {
        item.flags |= FolderItem::Symlink;
        struct statx target;
        if (statx(dirFd, name.constData(), 0, mask, &target) == 0) {
            sx = target;
        } else {
            item.flags |= FolderItem::Dangling;
            item.mode = sx.stx_mode;
            item.size = qint64(sx.stx_size);
            item.modified = millis(sx.stx_mtime);
            item.type = mimebyname::Symlink;
            return Read::Ok;
        }
    }
    item.mode = sx.stx_mode;
    item.modified = millis(sx.stx_mtime);
    if (S_ISDIR(sx.stx_mode)) {
        item.flags |= FolderItem::Folder;
        item.size = -1;
    } else {
        item.size = qint64(sx.stx_size);
    }
    item.type = typeOfMode(sx.stx_mode, name);
    return Read::Ok;
}

void listFileSystem(const ListingRequest& r, FolderLister::Sink& sink)
{
    const QByteArray path = r.folder.path();
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        sink.failed(FolderLister::errorText(r.folder, errno));
        return;
    }
    const QSet<QByteArray> hiddenList = readHiddenList(fd);
    if (r.namesOnly) {
        QList<FolderItem> present;
        QList<QByteArray> gone;
        for (const QByteArray& name : r.names) {
            FolderItem item;
            if (!name.isEmpty() && !name.contains('/') && name != "." && name != ".."
                && readEntry(fd, name, DT_UNKNOWN, hiddenList, r.showHidden, item) == Read::Ok
                && (!r.accept || r.accept(item)))
                present.append(std::move(item));
            else
                gone.append(name);
        }
        ::close(fd);
        sink.opened();
        if (!present.isEmpty())
            sink.updated(std::move(present));
        if (!gone.isEmpty())
            sink.missing(std::move(gone));
        return;
    }
    sink.opened();
    Batcher batcher(sink);
    // A folder's size in bytes is at least about 16 a name on the usual file systems
    // (tmpfs counts 20 a name, ext4 and XFS their records, btrfs twice the names' bytes).
    struct stat folderStat;
    if (fstat(fd, &folderStat) == 0 && folderStat.st_size > 0)
        batcher.expect(qsizetype(qMin<qint64>(folderStat.st_size / 16, qint64(1) << 24)));
    // The entries are read in blocks straight from the kernel, so that the entries of a
    // block are examined (a statx each, the sort key, the type, the filter) by two
    // threads at once; they are taken in the order read, so the order stays the
    // folder's own.
    EntryBlocks blocks(fd);
    WorkShare share;
    std::vector<FolderItem> items;
    std::vector<char> accepted; // not vector<bool>: two threads write next to each other
    while (!sink.cancelled() && blocks.next()) {
        const std::vector<EntryBlocks::Entry>& entries = blocks.entries();
        const qsizetype count = qsizetype(entries.size());
        items.clear();
        items.resize(size_t(count));
        accepted.assign(size_t(count), 0);
        std::atomic<qsizetype> taken{0};
        const std::function<void()> examine = [&] {
            constexpr qsizetype Stride = 64;
            for (qsizetype first; (first = taken.fetch_add(Stride)) < count;) {
                for (qsizetype i = first; i < qMin(count, first + Stride); ++i) {
                    const EntryBlocks::Entry& e = entries[size_t(i)];
                    const QByteArray name = QByteArray::fromRawData(e.name, e.length);
                    FolderItem& item = items[size_t(i)];
                    accepted[size_t(i)] =
                        readEntry(fd, name, e.type, hiddenList, r.showHidden, item) == Read::Ok
                        && (!r.accept || r.accept(item));
                }
            }
        };
        // A few entries aren't worth waking the helper for.
        if (count >= 256)
            share.run(examine);
        else
            examine();
        for (qsizetype i = 0; i < count; ++i)
            if (accepted[size_t(i)])
                batcher.add(std::move(items[size_t(i)]));
    }
    const int readError = blocks.error();
    ::close(fd);
    if (readError)
        sink.failed(FolderLister::errorText(r.folder, readError)); // not a shorter folder
    else if (!sink.cancelled())
        batcher.flush(true);
}

FolderItem virtualItem(const QString& caption, const QString& parsingName, const QString& icon)
{
    FolderItem item;
    item.setName(fsname::encode(caption), fsname::display(caption));
    item.details = new VirtualDetails;
    item.details->parsingName = parsingName;
    item.details->iconName = icon;
    return item;
}

void listComputer(const ListingRequest& r, FolderLister::Sink& sink)
{
    const QList<ComputerItem> children = r.computerItems ? r.computerItems() : computerChildren();
    sink.opened();
    QList<FolderItem> items;
    for (const ComputerItem& c : children) {
        const QString icon = c.isHome        ? QStringLiteral("user-home")
                             : c.isNetwork   ? QStringLiteral("folder-remote")
                             : c.isRemovable ? QStringLiteral("drive-removable-media")
                                             : QStringLiteral("drive-harddisk");
        FolderItem item = virtualItem(c.caption, c.folder.parsingName(), icon);
        item.flags |= FolderItem::Folder;
        item.type = mimebyname::Directory;
        const QString kind = c.isHome        ? QStringLiteral("主文件夹")
                             : c.isNetwork   ? QStringLiteral("网络驱动器")
                             : c.isRemovable ? QStringLiteral("可移动磁盘")
                                             : QStringLiteral("本地磁盘");
        item.details->extra = {kind, qint64(-1), QString::fromUtf8(c.fsType)};
        if (r.accept && !r.accept(item))
            continue;
        items.append(item);
    }
    QList<FolderItem> listed = items;
    sink.items(std::move(listed));
    // Sizes come afterwards, one volume at a time: a network volume that doesn't answer
    // holds back its own size, not the list.
    for (FolderItem& item : items) {
        if (sink.cancelled())
            return;
        const VolumeSpace space =
            volumeSpace(ShellFolder::fromParsingName(item.details->parsingName));
        if (space.total < 0)
            continue;
        item.details.detach();
        item.size = space.total;
        item.details->extra[1] = space.available;
        sink.updated({item});
    }
}

// The first 64 KiB of a trash record; a null array when it can't be read.
QByteArray readRecord(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return QByteArray();
    QByteArray text(64 * 1024, Qt::Uninitialized);
    qsizetype size = 0;
    for (ssize_t n; size < text.size()
                    && (n = ::read(fd, text.data() + size, size_t(text.size() - size))) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return QByteArray();
        }
        size += n;
    }
    ::close(fd);
    text.truncate(size);
    return text.isNull() ? QByteArray("") : text;
}

void listTrash(const ListingRequest& r, FolderLister::Sink& sink)
{
    const QList<TrashDir> dirs = r.trashDirs ? r.trashDirs() : systemTrashDirs();
    sink.opened();
    Batcher batcher(sink);
    for (const TrashDir& trash : dirs) {
        const QByteArray filesPath = trash.path + "/files";
        const int fd = open(filesPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        DIR* dir = fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        while (!sink.cancelled()) {
            const dirent* entry = readdir(dir);
            if (!entry)
                break;
            const QByteArray stored(entry->d_name);
            if (stored == "." || stored == "..")
                continue;
            // By the name's bytes: a name that is not UTF-8 has no QString that opens it.
            const QByteArray record = readRecord(trash.path + "/info/" + stored + ".trashinfo");
            if (record.isNull())
                continue; // an item without its record is not the trash's to show
            const TrashInfo info = parseTrashInfo(record, trash.topDir);
            if (!info.valid)
                continue;
            const qsizetype slash = info.originalPath.lastIndexOf('/');
            const QByteArray original = info.originalPath.mid(slash + 1);
            const QByteArray location = slash > 0 ? info.originalPath.left(slash) : QByteArray("/");

            FolderItem item;
            if (readEntry(fd, stored, entry->d_type, {}, true, item) != Read::Ok)
                continue;
            item.setFileName(original);
            item.flags &= ~FolderItem::Hidden;
            if (!item.isFolder() && !(item.flags & FolderItem::Dangling))
                item.type = mimebyname::typeOf(original);
            item.details = new VirtualDetails;
            item.details->parsingName = fsname::decode(filesPath + '/' + stored);
            item.details->extra = {fsname::decode(location), info.deletionDate};
            if (r.accept && !r.accept(item))
                continue;
            batcher.add(std::move(item));
        }
        closedir(dir);
    }
    if (!sink.cancelled())
        batcher.flush(true);
}

} // namespace

// What a listing thread shares with its lister. The lister may go away or start another
// listing at any time; the thread then finds no receiver and stops at its next check.
struct FolderLister::Channel {
    QMutex mutex;
    FolderLister* receiver = nullptr; // guarded by mutex
    std::atomic<bool> cancelled{false};
    bool wakePosted = false;

    bool opened = false;
    // The batches not taken yet, each with the order of every item sent up to it when
    // the listing keeps one. The receiver takes one batch at a time, so that a slow
    // moment of its thread never makes it take several at once.
    struct Batch {
        QList<FolderItem> items;
        QList<int> order;
    };
    QList<Batch> batches;
    QList<FolderItem> updates;
    QList<QByteArray> missing;
    bool done = false;
    bool hasError = false;
    QString error;

    // Called with the mutex held.
    void wake()
    {
        if (!wakePosted && receiver) {
            wakePosted = true;
            QMetaObject::invokeMethod(receiver, &FolderLister::drain, Qt::QueuedConnection);
        }
    }
};

FolderLister::FolderLister(QObject* parent) : QObject(parent) {}

FolderLister::~FolderLister()
{
    cancel();
}

void FolderLister::cancel()
{
    if (!m_channel)
        return;
    m_channel->cancelled = true;
    QMutexLocker lock(&m_channel->mutex);
    m_channel->receiver = nullptr;
    lock.unlock();
    m_channel.reset();
}

void FolderLister::start(ListingRequest request)
{
    cancel();
    auto channel = std::make_shared<Channel>();
    channel->receiver = this;
    m_channel = channel;

    struct ThreadSink : Sink {
        std::shared_ptr<Channel> c;
        bool cancelled() const override { return c->cancelled; }
        void opened() override
        {
            QMutexLocker lock(&c->mutex);
            c->opened = true;
            c->wake();
        }
        void items(QList<FolderItem>&& items) override
        {
            QMutexLocker lock(&c->mutex);
            c->batches.append({std::move(items), {}});
            c->wake();
        }
        void itemsInOrder(QList<FolderItem>&& items, const QList<int>& order) override
        {
            QMutexLocker lock(&c->mutex);
            c->batches.append({std::move(items), order});
            c->wake();
        }
        void updated(QList<FolderItem>&& items) override
        {
            QMutexLocker lock(&c->mutex);
            c->updates.append(std::move(items));
            c->wake();
        }
        void missing(QList<QByteArray>&& names) override
        {
            QMutexLocker lock(&c->mutex);
            c->missing.append(std::move(names));
            c->wake();
        }
        void failed(const QString& message) override
        {
            QMutexLocker lock(&c->mutex);
            c->hasError = true;
            c->error = message;
            c->wake();
        }
    };
    // A thread of its own rather than a pool's: one that hangs on a dead mount must not
    // hold a slot other listings wait for. It is never joined.
    std::thread([channel, request = std::move(request)]() {
        ThreadSink sink;
        sink.c = channel;
        FolderLister::run(request, sink);
        QMutexLocker lock(&channel->mutex);
        channel->done = true;
        channel->wake();
    }).detach();
}

void FolderLister::drain()
{
    const std::shared_ptr<Channel> channel = m_channel;
    if (!channel)
        return;
    bool opened, done, hasError;
    Channel::Batch batch;
    QList<FolderItem> updates;
    QList<QByteArray> missing;
    QString error;
    {
        QMutexLocker lock(&channel->mutex);
        channel->wakePosted = false;
        opened = std::exchange(channel->opened, false);
        if (!channel->batches.isEmpty())
            batch = channel->batches.takeFirst();
        updates = std::exchange(channel->updates, {});
        missing = std::exchange(channel->missing, {});
        done = channel->done && channel->batches.isEmpty();
        hasError = channel->hasError;
        error = channel->error;
        if (!channel->batches.isEmpty())
            channel->wake(); // the next batch in an event of its own
    }
    // Each step may end this listing (a handler starting another one): check in between.
    if (hasError) {
        m_channel.reset();
        emit failed(error);
        return;
    }
    if (opened)
        emit this->opened();
    if (m_channel != channel)
        return;
    if (!batch.items.isEmpty()) {
        m_ready = std::move(batch.items);
        m_readyOrder = std::move(batch.order);
        emit itemsReady();
        m_ready = {};
        m_readyOrder = {};
    }
    if (m_channel != channel)
        return;
    if (!updates.isEmpty())
        emit itemsUpdated(updates);
    if (m_channel != channel)
        return;
    if (!missing.isEmpty())
        emit itemsMissing(missing);
    if (m_channel != channel)
        return;
    if (done) {
        m_channel.reset();
        emit finished();
    }
}

void FolderLister::run(const ListingRequest& request, Sink& sink)
{
    switch (request.folder.kind()) {
    case ShellFolder::Kind::FileSystem:
        listFileSystem(request, sink);
        break;
    case ShellFolder::Kind::Computer:
        listComputer(request, sink);
        break;
    case ShellFolder::Kind::Trash:
        listTrash(request, sink);
        break;
    case ShellFolder::Kind::Invalid:
        sink.failed(errorText(request.folder, ENOENT));
        break;
    }
}

QString FolderLister::errorText(const ShellFolder& folder, int error)
{
    const QString name = fsname::display(folder.parsingName());
    QString reason;
    switch (error) {
    case EACCES:
    case EPERM:
        reason = QStringLiteral("拒绝访问。");
        break;
    case ENOENT:
        reason = QStringLiteral("该位置不存在。");
        break;
    case ENOTDIR:
        reason = QStringLiteral("这不是文件夹。");
        break;
    default:
        reason = systemErrorText(error) + QStringLiteral("。");
        break;
    }
    return QStringLiteral("无法访问“%1”。\n%2").arg(name, reason);
}
