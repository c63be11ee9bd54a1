#pragma once
// The items of the folder a pane shows: one row per item, the columns of folderroles.h
// (or a virtual folder's own). Listing runs on a thread of its own (FolderLister) and
// fills the model in batches; the model changes only on the user-interface thread.
//
// browse() switches folders only once the new folder could be opened: a folder that
// can't be read leaves the model as it was and reports listingFailed. Changes seen by
// the change notifier arrive through applyChanges() or resync() and become row inserts,
// removals and updates, so views keep their selection, current item and scroll position.

#include "shell/folderitem.h"
#include "shell/folderitems.h"
#include "shell/folderlister.h"
#include "shell/folderroles.h"
#include "shell/shellfolder.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QStringList>

/// One column of a folder: its title, how it sorts and where its value comes from.
struct FolderColumnSpec {
    enum Field { Name, Size, Modified, Type, Attributes, Extra0, Extra1, Extra2 };
    QString title;
    ColumnKind kind;
    Field field;
    int defaultWidth;
};

class FolderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FolderModel(QObject* parent = nullptr);
    ~FolderModel() override;

    /// Starts listing folder. The rows stay as they are until the folder has been
    /// opened; then they are replaced and rootRebuilt follows.
    void browse(const ShellFolder& folder);
    /// Lists the shown folder again from scratch (the refresh command, a new filter).
    void refresh();
    /// Lists the shown folder again and applies the differences as row changes (the
    /// notifier's overflow, polling).
    void resync();
    /// Reads these names of the shown folder again: new ones are inserted, changed ones
    /// updated, vanished ones removed.
    void applyChanges(const QList<QByteArray>& names);
    /// Stops the running listing; the rows listed so far stay.
    void cancel();

    /// The folder whose items the rows are; invalid before the first listing opened.
    ShellFolder folder() const { return m_folder; }
    /// The folder being listed, or the shown one when no listing runs.
    ShellFolder pendingFolder() const { return m_pending.isValid() ? m_pending : m_folder; }
    bool isListing() const { return m_lister.isRunning(); }

    /// Hidden items (dot files and names in the folder's .hidden) are listed only when
    /// this is on; changing it lists the folder again.
    void setShowHidden(bool on);
    bool showHidden() const { return m_showHidden; }

    /// The accept hook asked for every item a listing adds (see folderitem.h).
    void setAcceptHook(AcceptHook hook) { m_acceptHook = std::move(hook); }

    /// Where the Trash folder finds trash folders, and the Computer folder its
    /// children; called on the listing thread. Tests hand in their own.
    void setTrashDirsProvider(std::function<QList<TrashDir>()> provider)
    {
        m_trashDirs = std::move(provider);
    }
    void setComputerProvider(std::function<QList<ComputerItem>()> provider)
    {
        m_computerItems = std::move(provider);
    }

    const QList<FolderColumnSpec>& columns() const { return m_columns; }
    /// The columns of a kind of folder.
    static QList<FolderColumnSpec> columnsFor(ShellFolder::Kind kind);

    const FolderItem& item(int row) const { return m_items.at(row); }
    int itemCount() const { return int(m_items.size()); }
    /// Every item, in source row order (a shared copy is cheap).
    const FolderItems& items() const { return m_items; }
    /// While a listing fills the rows: every row in the order the listing keeps (folders
    /// first, then by name; see listingorder.h), as of the last batch. Empty when not
    /// known, which is after the listing and once rows changed otherwise.
    const QList<int>& listingOrder() const { return m_listingOrder; }
    /// The row of the item with this name (bytes), or -1.
    int rowOfName(QByteArrayView name) const;
    /// The item's parsing name: full path, or where a virtual folder's item leads.
    QString parsingName(int row) const;
    /// The folder or file the item names in the namespace.
    ShellFolder itemFolder(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Dragged items go as the file clipboard's formats (text/uri-list first), so they
    /// can be dropped into another pane or another program; they may be copied, moved
    /// or linked there. Only items of file-system folders can be dragged.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    /// The shown text of column field for an item (also what the sort uses for Text
    /// columns).
    QString displayText(const FolderItem& item, FolderColumnSpec::Field field) const;
    /// "-rw-r--r--" of a mode, as ls shows it.
    static QString attributesText(quint32 mode);
    /// Texts as wide as any the column shows for its kind of value, in the user's
    /// locale (every month's name of a date, the longest sizes), so that a view can give
    /// the column room for them; empty for columns whose texts are the items' own.
    QStringList widestTexts(int column) const;

signals:
    /// A new listing of the folder was opened and the rows were cleared for it.
    void rootRebuilt();
    /// The listing ended: every item is in the model.
    void enumFinished();
    /// The folder could not be listed; the rows are unchanged.
    void listingFailed(const ShellFolder& folder, const QString& message);
    /// Changes reported by the notifier were applied.
    void changesApplied();

private:
    enum class Mode { Replace, Resync };
    ListingRequest request(const ShellFolder& folder) const;
    void startListing(const ShellFolder& folder, Mode mode);
    void onOpened();
    void onItems();
    void onFinished();
    void onFailed(const QString& message);
    void onUpdaterFinished();
    void forgetListingOrder();
    void upsert(const QList<FolderItem>& items);
    void removeNames(const QList<QByteArray>& names);
    void finishResync();
    void startPendingChanges();
    QByteArray keyOf(const FolderItem& item) const;   // a copy
    QByteArray keyView(const FolderItem& item) const; // valid while the item lives
    QHash<QByteArray, int> rowsOf(const QSet<QByteArray>& keys) const;
    QIcon iconOf(const FolderItem& item) const;

    FolderLister m_lister;  // the listing of the folder
    FolderLister m_updater; // reads of changed names while the folder is shown
    ShellFolder m_folder;
    ShellFolder m_pending;
    Mode m_mode = Mode::Replace;
    QList<FolderColumnSpec> m_columns;
    FolderItems m_items;
    QList<int> m_listingOrder;
    bool m_listingOrderKept = false; // the rows are all the running listing's, as it sent them
    QList<FolderItem> m_resyncItems;
    QSet<QByteArray> m_pendingNames; // changes that wait for the running listing or read
    bool m_pendingResync = false;
    bool m_showHidden = false;
    AcceptHook m_acceptHook;
    std::function<QList<TrashDir>()> m_trashDirs;
    std::function<QList<ComputerItem>()> m_computerItems;
    mutable QHash<quint32, QIcon> m_typeIcons; // by type, and type | 0x10000 for links
    mutable QHash<QString, QIcon> m_namedIcons;
};
