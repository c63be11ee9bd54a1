#pragma once
// Lists one folder on a thread of its own and hands the items to the user-interface
// thread in batches. Starting another listing or destroying the lister cancels the
// running one without waiting for it: a listing stuck on a dead network mount keeps
// only its own thread (and the helper that examines a large folder's entries with it),
// which is never joined, and whatever it delivers later is thrown away.

#include "shell/computerfolder.h"
#include "shell/folderitem.h"
#include "shell/shellfolder.h"
#include "shell/trashfolder.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

struct ListingRequest {
    ShellFolder folder;
    bool showHidden = false;
    AcceptItemFn accept; ///< the snapshot of the accept hook; empty accepts everything
    /// When set, only these names of the folder are read again (the change notifier):
    /// the ones that exist come as itemsUpdated, the others as itemsMissing.
    bool namesOnly = false;
    QList<QByteArray> names;
    std::function<QList<TrashDir>()> trashDirs;         ///< called on the listing thread
    std::function<QList<ComputerItem>()> computerItems; ///< called on the listing thread
};

class FolderLister : public QObject {
    Q_OBJECT
public:
    explicit FolderLister(QObject* parent = nullptr);
    ~FolderLister() override;

    /// The most items a batch of a folder holds: the user-interface thread takes a
    /// batch in one go, in time proportional to its size.
    static constexpr qsizetype LargestBatch = 16384;

    /// Cancels the running listing and starts this one.
    void start(ListingRequest request);
    /// Cancels the running listing; nothing more arrives from it.
    void cancel();
    bool isRunning() const { return bool(m_channel); }
    /// The batch announced by itemsReady; empty afterwards.
    QList<FolderItem> takeItems() { return std::exchange(m_ready, {}); }
    /// With the batch announced by itemsReady, the order of every item listed so far
    /// (see listingorder.h): rows numbered in the order the batches hold the items.
    /// Empty when the listing does not keep it.
    QList<int> takeOrder() { return std::exchange(m_readyOrder, {}); }

    /// Reads one folder in the calling thread, as a listing thread does (a large
    /// folder's entries examined with a helper thread); the sink gets every batch, on
    /// the calling thread. For benchmarks and tools that want no listing thread.
    struct Sink {
        virtual ~Sink() = default;
        virtual bool cancelled() const { return false; }
        virtual void opened() {}
        virtual void items(QList<FolderItem>&& items) = 0;
        /// A batch, with the order of every item of this and the earlier batches
        /// (see listingorder.h); a sink that has no use for the order takes the items.
        virtual void itemsInOrder(QList<FolderItem>&& items, const QList<int>& order)
        {
            Q_UNUSED(order);
            this->items(std::move(items));
        }
        virtual void updated(QList<FolderItem>&& items) { Q_UNUSED(items); }
        virtual void missing(QList<QByteArray>&& names) { Q_UNUSED(names); }
        virtual void failed(const QString& message) { Q_UNUSED(message); }
    };
    static void run(const ListingRequest& request, Sink& sink);

    /// The message shown for a folder that can't be read.
    static QString errorText(const ShellFolder& folder, int error);

signals:
    /// The folder could be opened: the items that follow replace what was shown.
    void opened();
    /// A batch of items is ready: takeItems() hands it over. (The batch is not passed
    /// along, so that a receiver can take it without copying a million items.)
    void itemsReady();
    /// Items read again after they were listed (details of volumes, changed names).
    void itemsUpdated(const QList<FolderItem>& items);
    void itemsMissing(const QList<QByteArray>& names);
    void finished();
    /// The folder could not be read; nothing else arrives.
    void failed(const QString& message);

private:
    struct Channel;
    void drain();

    std::shared_ptr<Channel> m_channel;
    QList<FolderItem> m_ready;
    QList<int> m_readyOrder;
};
