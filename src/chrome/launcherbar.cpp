/*
 * Keeps the launcher's items as id lists in m_lists, and on each change rebuilds one tool button
 * and one described LauncherItem per list, so m_lists, m_items and m_buttons share indices.
 * Clicks, middle clicks, drops and the pop-up menu each map a button back to its index and act on
 * m_items. Drops on a gap add buttons through addPaths, drops on a program or desktop entry open
 * the files with it, and drops on a file-system folder go to the window as a copy or a move. Every
 * change to the list goes through rebuild, which emits LauncherCreateButtons.
 */
#include "chrome/launcherbar.h"

#include "base/plaintext.h"
#include "base/trace.h"
#include "chrome/buttonimages.h"
#include "shell/fsname.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QUrl>

namespace {

// The local files of a drag, as the file system's bytes; empty when any is not local.
QList<QByteArray> localPaths(const QMimeData* data)
{
    QList<QByteArray> paths;
    // No data or no URLs gives an empty list, and the drag is refused.
    if (!data || !data->hasUrls())
        return paths;
    // Bytes come from the fully encoded path, which is ASCII so toLatin1 loses nothing, then
    // percent-decoded: "/tmp/a%20b" gives "/tmp/a b".
    for (const QUrl& url : data->urls()) {
        // One non-local URL empties the whole result, so a mixed drag is refused as a whole.
        if (!url.isLocalFile())
            return {};
        // The URL's own bytes: a name that is not UTF-8 stays as it is.
        paths << QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    }
    return paths;
}

QIcon iconOf(const LauncherItem& item)
{
    // The item's own icon file is used when Qt can load something from it; otherwise a theme icon
    // is chosen by kind, with a style picture behind it.
    if (!item.iconFile.isEmpty())
        if (QIcon icon(item.iconFile); !icon.availableSizes().isEmpty() || !icon.isNull())
            return icon;
    switch (item.kind) {
    case LauncherItem::Kind::Folder:
        return buttonimages::themeIcon(item.iconName, QStyle::SP_DirIcon);
    case LauncherItem::Kind::Program:
    case LauncherItem::Kind::DesktopEntry:
        return buttonimages::themeIcon(item.iconName, QStyle::SP_DesktopIcon);
    // Empty and Missing items show "image-missing", whatever their icon name.
    case LauncherItem::Kind::Empty:
    case LauncherItem::Kind::Missing:
        return buttonimages::themeIcon(QStringLiteral("image-missing"),
                                       QStyle::SP_MessageBoxQuestion);
    // A document leaves the switch and takes the file-picture fallback below.
    case LauncherItem::Kind::Document:
        break;
    }
    return buttonimages::themeIcon(item.iconName, QStyle::SP_FileIcon);
}

} // namespace

LauncherBar::LauncherBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Launcher"));
    setAcceptDrops(true);
    setToolTip(QStringLiteral("拖动程序文件, 文件夹, 快捷方式或其它对象到 '快速启动栏'."));
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("LauncherPopup"));
    QAction* remove = m_popup->addAction(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("DeleteLaunchItem"));
    connect(remove, &QAction::triggered, this, &LauncherBar::DeleteLaunchItemClick);
    // Run once here so that an empty bar already keeps its 23×22 place to drop on.
    applyLayout();
}

QList<ItemIdList> LauncherBar::items() const
{
    return m_lists;
}

void LauncherBar::setItems(const QList<ItemIdList>& items)
{
    m_lists = items;
    rebuild();
}

void LauncherBar::addPaths(const QList<QByteArray>& paths)
{
    // Paths that make no valid ShellFolder are skipped without notice; rebuild runs even when none
    // was added.
    for (const QByteArray& path : paths) {
        const ShellFolder item = ShellFolder::fromPath(path);
        if (item.isValid())
            m_lists << item.idList();
    }
    rebuild();
}

bool LauncherBar::load(const QString& path)
{
    LauncherStore store;
    const bool read = store.load(path);
    // The bar takes the store's list even when reading failed.
    setItems(store.Buttons);
    return read;
}

void LauncherBar::save(const QString& path) const
{
    LauncherStore store;
    store.Buttons = m_lists;
    store.save(path);
}

void LauncherBar::rebuild()
{
    // All buttons and described items are dropped; the loop remakes them from m_lists in order,
    // keeping the three lists index-aligned.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items.clear();
    QStringList names;
    for (const ItemIdList& list : std::as_const(m_lists)) {
        const LauncherItem item = describeLauncherItem(list);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("LaunchButton"));
        button->setIcon(iconOf(item));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        const QString hint =
            item.kind == LauncherItem::Kind::Empty ? QStringLiteral("(空)") : item.name;
        button->setToolTip(plaintext::toolTip(hint));
        button->setAccessibleName(hint);
        // The button's own menu is the bar's: a right click reaches the bar.
        button->setContextMenuPolicy(Qt::NoContextMenu);
        // The index is captured by value; it stays right because every change to m_lists rebuilds
        // all buttons with fresh indices.
        const int index = int(m_buttons.size());
        connect(button, &QToolButton::clicked, this, [this, index] { openItem(index); });
        // The filter catches middle-button releases for folder buttons.
        button->installEventFilter(this);
        m_layout->addWidget(button);
        m_buttons << button;
        m_items << item;
        names << hint;
    }
    applyLayout();
    trace::message(QStringLiteral("Launcher: %1").arg(names.join(QStringLiteral(" | "))));
    emit LauncherCreateButtons();
}

void LauncherBar::setSideLayout(bool side)
{
    m_side = side;
    applyLayout();
}

void LauncherBar::applyLayout()
{
    m_layout->setDirection(m_side ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Buttons 23 wide on a side dock, 22 high on the top and bottom docks; an empty
    // bar keeps a place of that size to drop on.
    for (QToolButton* button : std::as_const(m_buttons))
        button->setFixedSize(23, 22);
    // An empty bar keeps a minimum of one button's size as its drop place; with buttons, they give
    // the size.
    if (m_buttons.isEmpty())
        setMinimumSize(23, 22);
    else
        setMinimumSize(0, 0);
    m_layout->invalidate();
    adjustSize();
}

int LauncherBar::buttonAt(const QPoint& pos) const
{
    // pos is in bar coordinates and each button's geometry is relative to the bar, so they compare
    // directly; gaps and margins give -1.
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->geometry().contains(pos))
            return i;
    return -1;
}

bool LauncherBar::LauncherPopupPopup(const QPoint& globalPos)
{
    // The target is kept for DeleteLaunchItemClick; -1 means no menu opens.
    m_target = m_buttons.isEmpty() ? -1 : buttonAt(mapFromGlobal(globalPos));
    return m_target >= 0;
}

void LauncherBar::DeleteLaunchItemClick()
{
    // An unset or out-of-range target does nothing.
    if (m_target < 0 || m_target >= m_lists.size())
        return;
    // The name is read before removal, and the target reset before rebuild; rebuild emits
    // LauncherCreateButtons before buttonDeleted is emitted.
    trace::message(QStringLiteral("Launcher button deleted: %1").arg(m_items[m_target].name));
    m_lists.removeAt(m_target);
    m_target = -1;
    rebuild();
    emit buttonDeleted();
}

void LauncherBar::openItem(int index, const QList<QByteArray>& files)
{
    if (index < 0 || index >= m_items.size())
        return;
    const LauncherItem& item = m_items[index];
    // A folder without files opens in the window; files on a file-system folder become a copy
    // request (move false); files on any other kind of folder do nothing.
    if (item.kind == LauncherItem::Kind::Folder) {
        if (files.isEmpty())
            emit folderChosen(item.target);
        else if (item.target.kind() == ShellFolder::Kind::FileSystem)
            emit filesDroppedOnFolder(files, item.target.path(), false);
        return;
    }
    // An empty text from launchLauncherItem means success; any other text is shown through
    // userMessage.
    const QString error = launchLauncherItem(item, files);
    trace::message(QStringLiteral("Launcher opened %1%2")
                       .arg(item.name, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    if (!error.isEmpty())
        emit userMessage(error);
}

bool LauncherBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        const qsizetype index = m_buttons.indexOf(static_cast<QToolButton*>(watched));
        // Only folder buttons react, and only to a release inside the button; returning true keeps
        // the button from also handling it.
        if (index >= 0 && m_items[index].kind == LauncherItem::Kind::Folder
            && static_cast<QWidget*>(watched)->rect().contains(
                static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit folderChosenInNewTab(m_items[index].target);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LauncherBar::contextMenuEvent(QContextMenuEvent* event)
{
    if (LauncherPopupPopup(event->globalPos()))
        m_popup->popup(event->globalPos());
    // Accepted even when no menu opens, so the event does not reach the parent.
    event->accept();
}

void LauncherBar::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that is not wholly local files is refused.
    if (localPaths(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void LauncherBar::dragMoveEvent(QDragMoveEvent* event)
{
    // Over a gap the drop links, making new buttons; on a program or desktop entry it copies; on a
    // file-system folder Shift moves and otherwise it copies; every other item is ignored, so no
    // drop is offered there.
    const int index = buttonAt(event->position().toPoint());
    if (index < 0) {
        // A new button for each item.
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    const LauncherItem& item = m_items[index];
    switch (item.kind) {
    case LauncherItem::Kind::Program:
    case LauncherItem::Kind::DesktopEntry:
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    case LauncherItem::Kind::Folder:
        if (item.target.kind() == ShellFolder::Kind::FileSystem) {
            event->setDropAction((event->modifiers() & Qt::ShiftModifier) ? Qt::MoveAction
                                                                          : Qt::CopyAction);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    event->ignore();
}

void LauncherBar::dropEvent(QDropEvent* event)
{
    const QList<QByteArray> paths = localPaths(event->mimeData());
    if (paths.isEmpty())
        return event->ignore();
    // The same gap or button test as dragMoveEvent, at the drop point.
    const int index = buttonAt(event->position().toPoint());
    if (index < 0) {
        addPaths(paths);
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    const LauncherItem& item = m_items[index];
    if (item.kind == LauncherItem::Kind::Folder
        && item.target.kind() == ShellFolder::Kind::FileSystem) {
        // Shift held at the drop chooses a move, as dragMoveEvent showed.
        const bool move = event->modifiers() & Qt::ShiftModifier;
        emit filesDroppedOnFolder(paths, item.target.path(), move);
        // The move is done here, by the file operations: the source must not delete.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    // Program and desktop-entry buttons open the dropped files through openItem, which reports a
    // failed launch.
    openItem(index, paths);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
