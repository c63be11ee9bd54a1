/*
 * Shows one row per item of a folder and keeps the rows in step with two FolderLister instances.
 * m_lister runs whole listings: in Replace mode it switches folders when onOpened fires, and in
 * Resync mode it collects items in m_resyncItems, which finishResync then compares against the
 * rows. m_updater rereads single changed names and feeds its results to upsert and removeNames.
 * Changes that arrive while either lister runs wait in m_pendingNames or m_pendingResync until
 * startPendingChanges runs after the lister ends. Rows are matched by key: the encoded parsing
 * name for items with details, otherwise the raw name bytes.
 */
#include "shell/foldermodel.h"

#include "shell/fileclipboard.h"

#include "base/sizetext.h"
#include "shell/fsname.h"
#include "shell/itemicon.h"
#include "shell/mimebyname.h"

#include <QDateTime>
#include <QLocale>
#include <QMimeData>
#include <QSet>
#include <algorithm>
#include <bitset>
#include <sys/stat.h>

namespace {

QString dateText(const QDateTime& when)
{
    // An invalid date, such as one built from a zero timestamp, shows as empty text rather than as
    // a placeholder.
    return when.isValid() ? QLocale::system().toString(when, QLocale::ShortFormat) : QString();
}

QDateTime dateOf(qint64 ms)
{
    // Zero milliseconds means no time is known and gives an invalid QDateTime, which dateText
    // turns into empty text.
    return ms ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime();
}

// The same moment in UTC, for sorting and grouping: unlike local time, reading it back
// costs no time-zone conversion, which counts when a grouping reads every row.
QDateTime sortDateOf(qint64 ms)
{
    return ms ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime();
}

// Decides whether a row needs a dataChanged signal. It compares every shown field and the name
// block, and compares the details only when both items carry them. Two otherwise equal items where
// only one has details count as different.
bool sameDetails(const FolderItem& a, const FolderItem& b)
{
    if (a.size != b.size || a.modified != b.modified || a.mode != b.mode || a.type != b.type
        || a.flags != b.flags || a.block != b.block)
        return false;
    if (bool(a.details) != bool(b.details))
        return false;
    return !a.details
           || (a.details->parsingName == b.details->parsingName
               && a.details->iconName == b.details->iconName
               && a.details->extra == b.details->extra);
}

} // namespace

FolderModel::FolderModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Columns exist before any folder is opened, so views get a header at once; onOpened replaces
    // them with the columns of the opened folder's kind.
    m_columns = columnsFor(ShellFolder::Kind::FileSystem);
    connect(&m_lister, &FolderLister::opened, this, &FolderModel::onOpened);
    connect(&m_lister, &FolderLister::itemsReady, this, &FolderModel::onItems);
    // Updates from the main lister reach the rows only outside a resync. During a resync, each
    // collected item with the same key is replaced instead, in a scan over every collected item
    // for each update.
    connect(&m_lister, &FolderLister::itemsUpdated, this, [this](const QList<FolderItem>& items) {
        if (m_mode == Mode::Resync) {
            // Details of items of the same listing (volume sizes): they belong to the
            // new set of items, not yet to the rows.
            for (const FolderItem& item : items)
                for (FolderItem& mine : m_resyncItems)
                    if (keyOf(mine) == keyOf(item))
                        mine = item;
        } else {
            upsert(items);
        }
    });
    connect(&m_lister, &FolderLister::finished, this, &FolderModel::onFinished);
    connect(&m_lister, &FolderLister::failed, this, &FolderModel::onFailed);

    // The updater never opens or fills a folder: its results go straight into the rows. Its end,
    // also after a failure, lets queued changes start.
    connect(&m_updater, &FolderLister::itemsUpdated, this, &FolderModel::upsert);
    connect(&m_updater, &FolderLister::itemsMissing, this, &FolderModel::removeNames);
    connect(&m_updater, &FolderLister::finished, this, &FolderModel::onUpdaterFinished);
    connect(&m_updater, &FolderLister::failed, this, [this](const QString& message) {
        emit listingFailed(m_folder, message);
        onUpdaterFinished();
    });
}

FolderModel::~FolderModel() = default;

// Kinds without their own case (FileSystem, Invalid) fall through to the file-system columns.
// Extra0 to Extra2 read details->extra by position, so the order of a kind's columns decides which
// extra value each column shows.
QList<FolderColumnSpec> FolderModel::columnsFor(ShellFolder::Kind kind)
{
    using F = FolderColumnSpec;
    switch (kind) {
    case ShellFolder::Kind::Computer:
        return {{QStringLiteral("名称"), ColumnKind::Name, F::Name, 200},
                {QStringLiteral("类型"), ColumnKind::Text, F::Extra0, 100},
                {QStringLiteral("总大小"), ColumnKind::Size, F::Size, 90},
                {QStringLiteral("可用空间"), ColumnKind::Size, F::Extra1, 90},
                {QStringLiteral("文件系统"), ColumnKind::Text, F::Extra2, 80}};
    case ShellFolder::Kind::Trash:
        return {{QStringLiteral("名称"), ColumnKind::Name, F::Name, 200},
                {QStringLiteral("原位置"), ColumnKind::Text, F::Extra0, 200},
                {QStringLiteral("删除日期"), ColumnKind::Date, F::Extra1, 130},
                {QStringLiteral("大小"), ColumnKind::Size, F::Size, 80},
                {QStringLiteral("类型"), ColumnKind::Text, F::Type, 120},
                {QStringLiteral("修改时间"), ColumnKind::Date, F::Modified, 130}};
    case ShellFolder::Kind::FileSystem:
    case ShellFolder::Kind::Invalid:
        break;
    }
    return {{QStringLiteral("名称"), ColumnKind::Name, F::Name, 200},
            {QStringLiteral("大小"), ColumnKind::Size, F::Size, 80},
            {QStringLiteral("修改时间"), ColumnKind::Date, F::Modified, 130},
            {QStringLiteral("类型"), ColumnKind::Text, F::Type, 120},
            {QStringLiteral("属性"), ColumnKind::Text, F::Attributes, 90}};
}

// The request copies the current settings and providers, so a later change to them affects only
// the next listing.
ListingRequest FolderModel::request(const ShellFolder& folder) const
{
    ListingRequest r;
    r.folder = folder;
    r.showHidden = m_showHidden;
    // The snapshot is taken here, on the user-interface thread, at the start of the
    // listing; the listing thread only ever sees this copy.
    if (m_acceptHook)
        r.accept = m_acceptHook();
    r.trashDirs = m_trashDirs;
    r.computerItems = m_computerItems;
    return r;
}

void FolderModel::browse(const ShellFolder& folder)
{
    startListing(folder, Mode::Replace);
}

void FolderModel::refresh()
{
    // pendingFolder prefers the folder being opened, so a refresh during a browse lists the target
    // folder rather than listing the shown one again.
    if (pendingFolder().isValid())
        startListing(pendingFolder(), Mode::Replace);
}

void FolderModel::resync()
{
    if (!m_folder.isValid())
        return;
    if (m_lister.isRunning() && m_mode == Mode::Replace)
        return; // the running listing reads everything anyway
    // A resync that starts now also covers any queued one. If the updater is still reading names,
    // the resync waits, and startPendingChanges calls back here once the updater ends.
    m_pendingResync = false;
    if (m_updater.isRunning()) {
        m_pendingResync = true;
        return;
    }
    startListing(m_folder, Mode::Resync);
}

void FolderModel::applyChanges(const QList<QByteArray>& names)
{
    if (!m_folder.isValid() || names.isEmpty())
        return;
    // Names of a virtual folder are not reread one by one: any change there lists the whole folder
    // again.
    if (m_folder.isVirtual()) {
        resync();
        return;
    }
    // The names gather in a set, so a name reported several times before the read starts is read
    // only once.
    for (const QByteArray& name : names)
        m_pendingNames.insert(name);
    // While a listing or a read runs, the names wait; onFinished or onUpdaterFinished starts them.
    if (!m_lister.isRunning() && !m_updater.isRunning())
        startPendingChanges();
}

void FolderModel::startPendingChanges()
{
    // A queued resync goes first. Names keep waiting, because a Resync listing does not clear
    // them, and they are read after its onFinished.
    if (m_pendingResync) {
        resync();
        return;
    }
    if (m_pendingNames.isEmpty() || !m_folder.isValid())
        return;
    ListingRequest r = request(m_folder);
    // The lister reads only these names. The set is emptied here, so names reported during this
    // read are queued for the next one.
    r.namesOnly = true;
    r.names = QList<QByteArray>(m_pendingNames.cbegin(), m_pendingNames.cend());
    m_pendingNames.clear();
    m_updater.start(std::move(r));
}

void FolderModel::cancel()
{
    // The rows stay. Clearing m_pending makes pendingFolder return the shown folder again.
    m_lister.cancel();
    m_updater.cancel();
    m_pending = ShellFolder();
}

void FolderModel::setShowHidden(bool on)
{
    if (on == m_showHidden)
        return;
    m_showHidden = on;
    refresh();
}

void FolderModel::startListing(const ShellFolder& folder, Mode mode)
{
    m_mode = mode;
    // A Replace listing drops queued names, a queued resync and any running name read, since the
    // new listing reads everything. A Resync listing keeps them for afterwards.
    if (mode == Mode::Replace) {
        m_pending = folder;
        m_updater.cancel();
        m_pendingNames.clear();
        m_pendingResync = false;
    }
    // Items collected by an earlier, unfinished resync are dropped.
    m_resyncItems.clear();
    m_lister.start(request(folder));
}

void FolderModel::onOpened()
{
    // A resync leaves the rows alone here; only a Replace listing swaps folders, inside a model
    // reset. Setting m_listingOrderKept to true lets the first batch publish its order.
    if (m_mode == Mode::Resync)
        return;
    beginResetModel();
    m_folder = m_pending;
    m_pending = ShellFolder();
    m_columns = columnsFor(m_folder.kind());
    m_items.clear();
    m_listingOrder.clear();
    m_listingOrderKept = true;
    endResetModel();
    // Folders of different kinds can have different columns, so every header section is reported
    // as changed.
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    emit rootRebuilt();
}

void FolderModel::onItems()
{
    // Each batch and its order are taken out of the lister. An empty batch changes nothing.
    QList<FolderItem> items = m_lister.takeItems();
    QList<int> order = m_lister.takeOrder();
    if (items.isEmpty())
        return;
    if (m_mode == Mode::Resync) {
        m_resyncItems.append(std::move(items));
        return;
    }
    const int first = int(m_items.size());
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    m_items.append(std::move(items));
    // The sort model reads the order when it hears of the rows.
    m_listingOrderKept = m_listingOrderKept && order.size() == m_items.size();
    m_listingOrder = m_listingOrderKept ? std::move(order) : QList<int>();
    endInsertRows();
}

void FolderModel::onFinished()
{
    // After any listing ends, the listing order is no longer tracked.
    forgetListingOrder();
    if (m_mode == Mode::Resync) {
        finishResync();
        emit changesApplied();
    } else {
        emit enumFinished();
    }
    // Queued names or a queued resync start only now that the lister is done.
    startPendingChanges();
}

void FolderModel::onFailed(const QString& message)
{
    // A failed Replace reports the folder it tried to open, while m_folder and the rows stay as
    // they were. A failed resync reports the shown folder.
    const ShellFolder folder = m_mode == Mode::Replace ? m_pending : m_folder;
    m_pending = ShellFolder();
    emit listingFailed(folder, message);
}

void FolderModel::onUpdaterFinished()
{
    emit changesApplied();
    startPendingChanges();
}

QByteArray FolderModel::keyOf(const FolderItem& item) const
{
    // keyView gives the same bytes as this for plain items, but without copying them.
    return item.details ? fsname::encode(item.details->parsingName) : item.name();
}

int FolderModel::rowOfName(QByteArrayView name) const
{
    // A linear scan over raw names only; items with details are matched by their name here, not by
    // their parsing name.
    for (qsizetype row = 0; row < m_items.size(); ++row)
        if (m_items[row].nameView() == name)
            return int(row);
    return -1;
}

QByteArray FolderModel::keyView(const FolderItem& item) const
{
    return item.details ? fsname::encode(item.details->parsingName)
                        : QByteArray::fromRawData(item.block.constData(), item.nameLength);
}

QHash<QByteArray, int> FolderModel::rowsOf(const QSet<QByteArray>& keys) const
{
    // One pass over the rows without copying a name: a folder of a million items must
    // not cost a million allocations for every change the notifier reports.
    QHash<QByteArray, int> rows;
    if (keys.isEmpty())
        return rows;
    // Bit n is set when some key has length n, with 255 also standing for longer keys. Plain items
    // whose name length has no bit set are skipped before any hash lookup. Items with details are
    // always looked up, because their key is the parsing name. For example, the keys "a.txt" and
    // "b" set bits 5 and 1, so "notes" is looked up and "readme" is skipped.
    std::bitset<256> lengths;
    for (const QByteArray& key : keys)
        lengths.set(size_t(qMin<qsizetype>(key.size(), 255)));
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const FolderItem& item = m_items[row];
        if (!item.details && !lengths.test(item.nameLength))
            continue;
        // The stored key is the set's own copy, not the view into the item's block, so the result
        // outlives the rows.
        const auto it = keys.constFind(keyView(item));
        if (it != keys.cend())
            rows.insert(*it, int(row));
    }
    return rows;
}

void FolderModel::forgetListingOrder()
{
    m_listingOrder.clear();
    m_listingOrderKept = false;
}

void FolderModel::upsert(const QList<FolderItem>& items)
{
    // Any change of rows outside a listing makes the published listing order invalid.
    forgetListingOrder();
    QSet<QByteArray> keys;
    for (const FolderItem& item : items)
        keys.insert(keyOf(item));
    const QHash<QByteArray, int> rows = rowsOf(keys);
    QList<FolderItem> added;
    // A known item replaces its row only when its details differ. Unknown items are collected and
    // appended in one insert at the end of the rows.
    for (const FolderItem& item : items) {
        const auto it = rows.constFind(keyOf(item));
        if (it == rows.cend()) {
            added.append(item);
            continue;
        }
        if (sameDetails(m_items[*it], item))
            continue;
        m_items.ref(*it) = item;
        emit dataChanged(index(*it, 0), index(*it, columnCount() - 1));
    }
    if (added.isEmpty())
        return;
    const int first = int(m_items.size());
    beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
    m_items.append(added);
    endInsertRows();
}

void FolderModel::removeNames(const QList<QByteArray>& names)
{
    forgetListingOrder();
    // Names that match no row are ignored. The rows are sorted ascending so that runs of
    // neighbouring rows can be found.
    QList<int> rows = rowsOf(QSet<QByteArray>(names.cbegin(), names.cend())).values();
    std::sort(rows.begin(), rows.end());
    // Remove from the end, one run of neighbouring rows at a time.
    for (qsizetype i = rows.size() - 1; i >= 0;) {
        const int last = rows[i];
        qsizetype j = i;
        // j walks back while the rows are consecutive. For rows 2, 3, 4 and 7, the first pass
        // removes row 7 and the second removes rows 2 to 4 in one call. Working from the end keeps
        // the lower row numbers valid.
        while (j > 0 && rows[j - 1] == rows[j] - 1)
            --j;
        const int first = rows[j];
        beginRemoveRows(QModelIndex(), first, last);
        m_items.remove(first, last - first + 1);
        endRemoveRows();
        i = j - 1;
    }
}

void FolderModel::finishResync()
{
    forgetListingOrder();
    // The exchange empties m_resyncItems, so the next resync starts clean.
    QList<FolderItem> fresh = std::exchange(m_resyncItems, {});
    QHash<QByteArray, qsizetype> freshRows;
    freshRows.reserve(fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i)
        freshRows.insert(keyView(fresh[i]), i); // the views live as long as fresh
    QList<QByteArray> gone;
    // known marks the fresh items that matched a row; the unmarked ones are new.
    QList<bool> known(fresh.size(), false);
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        // A row missing from the fresh listing is queued for removal; a row still present is
        // updated only if its details changed.
        const auto it = freshRows.constFind(keyView(m_items[row]));
        if (it == freshRows.cend()) {
            gone.append(keyOf(m_items[row]));
            continue;
        }
        known[*it] = true;
        if (!sameDetails(m_items[row], fresh[*it])) {
            m_items.ref(row) = fresh[*it];
            emit dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
        }
    }
    // Removal comes after the update pass, so the row numbers used for dataChanged were still the
    // current ones.
    removeNames(gone);
    QList<FolderItem> added;
    for (qsizetype i = 0; i < fresh.size(); ++i)
        if (!known[i])
            added.append(fresh[i]);
    freshRows.clear();
    if (!added.isEmpty()) {
        const int first = int(m_items.size());
        beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
        m_items.append(added);
        endInsertRows();
    }
}

QString FolderModel::parsingName(int row) const
{
    // row must be a valid row.
    const FolderItem& item = m_items.at(row);
    if (item.details)
        return item.details->parsingName;
    // A plain item's name is joined to the shown folder's path. The root "/" already ends with a
    // slash: "/home/u" and "a" give "/home/u/a", while "/" and "etc" give "/etc".
    QByteArray path = m_folder.path();
    if (!path.endsWith('/'))
        path += '/';
    return fsname::decode(path + item.name());
}

ShellFolder FolderModel::itemFolder(int row) const
{
    const FolderItem& item = m_items.at(row);
    if (item.details)
        return ShellFolder::fromParsingName(item.details->parsingName);
    return m_folder.child(item.name());
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QStringList FolderModel::widestTexts(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    QStringList texts;
    switch (m_columns[column].kind) {
    case ColumnKind::Date:
        // Month names differ in length; days and hours with two digits are the widest.
        for (int month = 1; month <= 12; ++month)
            texts << dateText(QDateTime(QDate(2028, month, 28), QTime(23, 58, 58)));
        break;
    case ColumnKind::Size:
        // Each value is 1023 times a power of 1024, from bytes up to 1023 << 40, which gives the
        // most digits at each of these powers.
        for (const qint64 bytes : {qint64(1023), qint64(1023) << 10, qint64(1023) << 20,
                                   qint64(1023) << 30, qint64(1023) << 40})
            texts << sizeText(bytes);
        break;
    case ColumnKind::Name:
    case ColumnKind::Text:
        if (m_columns[column].field == FolderColumnSpec::Attributes)
            texts << attributesText(S_IFDIR | 07777);
        break;
    }
    return texts;
}

QString FolderModel::attributesText(quint32 mode)
{
    // Ten characters: the type, then three triples. Positions for unset bits stay '-', as does the
    // type of regular files and other unlisted types.
    QString s(10, u'-');
    switch (mode & S_IFMT) {
    case S_IFDIR:
        s[0] = u'd';
        break;
    case S_IFLNK:
        s[0] = u'l';
        break;
    case S_IFBLK:
        s[0] = u'b';
        break;
    case S_IFCHR:
        s[0] = u'c';
        break;
    case S_IFIFO:
        s[0] = u'p';
        break;
    case S_IFSOCK:
        s[0] = u's';
        break;
    default:
        break;
    }
    const char letters[] = "rwxrwxrwx";
    // The bit for index i goes from 0400, the owner's read bit, down to 01, the execute bit of
    // others.
    for (int i = 0; i < 9; ++i)
        if (mode & (0400u >> i))
            s[i + 1] = QLatin1Char(letters[i]);
    // A special bit replaces an execute letter: lowercase when execute is also set, uppercase when
    // not. 04755 gives "-rwsr-xr-x"; a directory with 01777 gives "drwxrwxrwt".
    if (mode & S_ISUID)
        s[3] = (mode & S_IXUSR) ? u's' : u'S';
    if (mode & S_ISGID)
        s[6] = (mode & S_IXGRP) ? u's' : u'S';
    if (mode & S_ISVTX)
        s[9] = (mode & S_IXOTH) ? u't' : u'T';
    return s;
}

QString FolderModel::displayText(const FolderItem& item, FolderColumnSpec::Field field) const
{
    switch (field) {
    case FolderColumnSpec::Name:
        return fsname::displayBytes(item.name());
    case FolderColumnSpec::Size:
        // Plain folders show no size; folders with details show theirs.
        return item.isFolder() && !item.details ? QString() : sizeText(item.size);
    case FolderColumnSpec::Modified:
        return dateText(dateOf(item.modified));
    case FolderColumnSpec::Type:
        return mimebyname::description(item.type);
    case FolderColumnSpec::Attributes:
        if (!item.mode)
            return QString();
        // A link shows the permissions of what it leads to, marked as a link.
        return attributesText(item.flags & FolderItem::Symlink ? (item.mode & ~S_IFMT) | S_IFLNK
                                                               : item.mode);
    case FolderColumnSpec::Extra0:
    case FolderColumnSpec::Extra1:
    case FolderColumnSpec::Extra2: {
        // The Extra fields are consecutive, so i is 0 to 2 and indexes details->extra; a shorter
        // list gives empty text.
        const int i = field - FolderColumnSpec::Extra0;
        if (!item.details || i >= item.details->extra.size())
            return QString();
        const QVariant& v = item.details->extra[i];
        // The variant's type picks the format: LongLong as a size, QDateTime as a date, anything
        // else as text.
        if (v.typeId() == QMetaType::LongLong)
            return sizeText(v.toLongLong());
        if (v.typeId() == QMetaType::QDateTime)
            return dateText(v.toDateTime());
        return fsname::display(v.toString());
    }
    }
    return QString();
}

QIcon FolderModel::iconOf(const FolderItem& item) const
{
    itemicon::ensureThemeFallback();
    // A named icon is looked up in the theme once and cached, with the theme's folder icon as the
    // fallback.
    if (item.details && !item.details->iconName.isEmpty()) {
        const QString& name = item.details->iconName;
        auto it = m_namedIcons.find(name);
        if (it == m_namedIcons.end())
            it = m_namedIcons.insert(name, itemicon::itemIcon(QIcon::fromTheme(
                                               name, QIcon::fromTheme(QStringLiteral("folder")))));
        return *it;
    }
    // One icon per type, and one more for links to that type, which carry the emblem.
    const bool link = item.flags & FolderItem::Symlink;
    const quint32 key = item.type | (link ? 0x10000u : 0u);
    auto it = m_typeIcons.find(key);
    if (it == m_typeIcons.end()) {
        // The fallbacks go from the type's own icon to its generic icon, then to the theme's
        // text-x-generic.
        QIcon icon = QIcon::fromTheme(mimebyname::iconName(item.type));
        if (icon.isNull())
            icon = QIcon::fromTheme(mimebyname::genericIconName(item.type),
                                    QIcon::fromTheme(QStringLiteral("text-x-generic")));
        it = m_typeIcons.insert(key, itemicon::itemIcon(icon, link));
    }
    return *it;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    // Indexes outside the current rows or columns give an empty value.
    if (!index.isValid() || index.row() >= m_items.size() || index.column() >= m_columns.size())
        return QVariant();
    const FolderItem& item = m_items[index.row()];
    const FolderColumnSpec& column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(item, column.field);
    case Qt::EditRole:
        // Column 0 edits the decoded name, for renaming.
        return index.column() == 0 ? QVariant(fsname::decode(item.name())) : QVariant();
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(iconOf(item)) : QVariant();
    case Qt::TextAlignmentRole:
        return column.kind == ColumnKind::Size ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                               : QVariant();
    // The sort role gives typed values: sizes as qint64 and the modified date in UTC. An extra
    // column without a value sorts as -1 or as an invalid date.
    case FolderRole::Sort:
        switch (column.kind) {
        case ColumnKind::Name:
            return displayText(item, FolderColumnSpec::Name);
        case ColumnKind::Size:
            if (column.field == FolderColumnSpec::Size)
                return item.size;
            return item.details
                           && column.field - FolderColumnSpec::Extra0 < item.details->extra.size()
                       ? item.details->extra[column.field - FolderColumnSpec::Extra0].toLongLong()
                       : qint64(-1);
        case ColumnKind::Date:
            if (column.field == FolderColumnSpec::Modified)
                return sortDateOf(item.modified);
            return item.details
                           && column.field - FolderColumnSpec::Extra0 < item.details->extra.size()
                       ? item.details->extra[column.field - FolderColumnSpec::Extra0].toDateTime()
                       : QDateTime();
        case ColumnKind::Text:
            return displayText(item, column.field);
        }
        return QVariant();
    case FolderRole::ParsingName:
        return parsingName(index.row());
    case FolderRole::NameBytes:
        return item.name();
    case FolderRole::IsFolder:
        return item.isFolder();
    case FolderRole::IsHidden:
        return item.isHidden();
    case FolderRole::Size:
        return item.size;
    case FolderRole::Modified:
        return dateOf(item.modified);
    case FolderRole::MimeType:
        return mimebyname::name(item.type);
    default:
        return QVariant();
    }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and unknown sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const FolderColumnSpec& column = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case ColumnKindRole:
        return int(column.kind);
    case Qt::TextAlignmentRole:
        return column.kind == ColumnKind::Size ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                               : QVariant();
    default:
        return QVariant();
    }
}

QStringList FolderModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* FolderModel::mimeData(const QModelIndexList& indexes) const
{
    // Items of the Trash go back through "还原", which also removes their records; the
    // Computer folder's items are whole volumes and the home folder, never moved by a
    // slip of the mouse.
    if (m_folder.kind() != ShellFolder::Kind::FileSystem)
        return nullptr;
    FileSelection selection;
    QSet<int> rows;
    // Each selected row yields one index per column, so rows are counted once. Indexes of other
    // models are skipped, and only parsing names that start with '/' are dragged.
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || index.model() != this || rows.contains(index.row()))
            continue;
        rows.insert(index.row());
        const QString path = parsingName(index.row());
        if (path.startsWith(QLatin1Char('/')))
            selection.paths.append(fsname::encode(path));
    }
    // Without any path there is no drag data.
    if (selection.paths.isEmpty())
        return nullptr;
    return fileclipboard::toMimeData(selection);
}

Qt::DropActions FolderModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
    const FolderItem& item = m_items[index.row()];
    // Only the name column of a file-system folder can be renamed, and drops land only on folders
    // outside the Trash.
    if (index.column() == 0 && m_folder.kind() == ShellFolder::Kind::FileSystem)
        f |= Qt::ItemIsEditable;
    if (item.isFolder() && m_folder.kind() != ShellFolder::Kind::Trash)
        f |= Qt::ItemIsDropEnabled;
    return f;
}
