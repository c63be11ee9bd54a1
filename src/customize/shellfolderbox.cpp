/*
 * A read-only combo box that shows one folder and opens a tree of ShellFolder items in place of
 * its list. showPopup builds the tree anew each time. Each item stores its folder's parsing name
 * under FolderRole and reads its children only when first expanded, through fillChildren, which
 * marks the item under FilledRole. Activating or clicking an item closes the popup and, when the
 * chosen folder differs from the current one, shows it and emits PathChange. m_tree is reset by
 * the tree's destroyed signal, so hidePopup and showPopup see null once the tree is gone.
 */
#include "customize/shellfolderbox.h"

#include "base/plaintext.h"
#include "shell/computerfolder.h"
#include "shell/fsname.h"

#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>

namespace {

// Item data roles: the folder's parsing name, and whether the item's children have been read.
constexpr int FolderRole = Qt::UserRole;
constexpr int FilledRole = Qt::UserRole + 1;

QTreeWidgetItem* makeItem(const ShellFolder& folder, const QString& caption)
{
    auto* item = new QTreeWidgetItem({fsname::display(caption)});
    item->setData(0, FolderRole, folder.parsingName());
    item->setToolTip(0, plaintext::toolTip(fsname::display(folder.parsingName())));
    // Children are read when the item is first expanded.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

} // namespace

ShellFolderBox::ShellFolderBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setMinimumContentsLength(30);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

bool ShellFolderBox::setPath(const QString& parsingName)
{
    const ShellFolder folder = ShellFolder::fromParsingName(parsingName);
    // Rejects names that give no valid folder or an item that is not a folder, and the box then
    // keeps its folder.
    if (!folder.isValid() || !(folder.attributes() & ShellFolder::IsFolder))
        return false;
    setFolder(folder);
    return true;
}

void ShellFolderBox::setFolder(const ShellFolder& folder)
{
    m_folder = folder;
    // Leaves exactly one entry: the path, or the display name for a virtual folder. PathChange is
    // emitted even when the folder equals the current one.
    clear();
    addItem(fsname::display(folder.isVirtual() ? folder.displayName() : folder.parsingName()));
    setToolTip(plaintext::toolTip(fsname::display(folder.parsingName())));
    emit PathChange();
}

void ShellFolderBox::fillChildren(QTreeWidgetItem* item)
{
    // Keeps children from being read twice, since itemExpanded fires on every expansion and
    // showPopup also calls this while opening the path.
    if (item->data(0, FilledRole).toBool())
        return;
    item->setData(0, FilledRole, true);
    const ShellFolder folder = ShellFolder::fromParsingName(item->data(0, FolderRole).toString());
    if (folder.kind() == ShellFolder::Kind::Computer) {
        for (const ComputerItem& child : computerChildren())
            item->addChild(makeItem(child.folder, child.caption));
    } else if (folder.kind() == ShellFolder::Kind::FileSystem) {
        // The folder path is decoded for QDir and each name re-encoded for child. Hidden
        // directories are included, sorted by name ignoring case.
        const QDir dir(fsname::decode(folder.path()));
        const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) {
            const ShellFolder child = folder.child(fsname::encode(name));
            if (child.isValid())
                item->addChild(makeItem(child, name));
        }
    }
    // Only Computer and file-system folders get children. Any other kind, or a folder with no
    // subdirectories, loses its expand indicator.
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void ShellFolderBox::showPopup()
{
    // Any earlier tree is deleted first; its destroyed signal nulls m_tree before the new tree is
    // assigned.
    delete m_tree;
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("FolderTree"));
    m_tree->setWindowFlags(Qt::Popup);
    m_tree->setHeaderHidden(true);
    // Closing the popup deletes the tree, which through destroyed resets m_tree.
    m_tree->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_tree, &QObject::destroyed, this, [this] { m_tree = nullptr; });
    m_tree->addTopLevelItem(makeItem(ShellFolder::computer(), shellnames::computerName()));
    m_tree->addTopLevelItem(makeItem(ShellFolder::root(), QStringLiteral("/")));
    connect(m_tree, &QTreeWidget::itemExpanded, this, &ShellFolderBox::fillChildren);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const ShellFolder chosen =
            ShellFolder::fromParsingName(item->data(0, FolderRole).toString());
        hidePopup();
        if (chosen.isValid() && !(chosen == m_folder))
            setFolder(chosen);
    });
    // A single click activates an item as Enter or a double click would, so one click chooses.
    connect(m_tree, &QTreeWidget::itemClicked, m_tree, &QTreeWidget::itemActivated);

    // Open the tree down to the folder shown.
    QTreeWidgetItem* current = nullptr;
    if (m_folder.kind() == ShellFolder::Kind::FileSystem) {
        // Top-level item 1 is "/". The path is walked one part at a time: for /usr/share the walk
        // fills "/" and looks for a child whose path is /usr, then fills that and looks for
        // /usr/share. When a part is not found, it stops at the deepest item matched so far.
        current = m_tree->topLevelItem(1);
        const QList<QByteArray> parts = m_folder.path().split('/');
        QByteArray prefix;
        for (const QByteArray& part : parts) {
            // Parts left empty by a leading, doubled or trailing slash are skipped.
            if (part.isEmpty())
                continue;
            prefix += '/' + part;
            fillChildren(current);
            current->setExpanded(true);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < current->childCount() && !next; ++i)
                if (ShellFolder::fromParsingName(current->child(i)->data(0, FolderRole).toString())
                        .path()
                    == prefix)
                    next = current->child(i);
            if (!next)
                break;
            current = next;
        }
    } else if (m_folder.isValid()) {
        current =
            m_folder.kind() == ShellFolder::Kind::Computer ? m_tree->topLevelItem(0) : nullptr;
    }
    if (current)
        m_tree->setCurrentItem(current);

    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 800, 600);
    const QPoint below = mapToGlobal(QPoint(0, height()));
    // Height is the smaller of 320 and the room below the box, then at least 150; width is at
    // least 300. For example, with 100 pixels below the box the height is 150.
    const int h = qMin(320, screen.bottom() - below.y());
    m_tree->setGeometry(below.x(), below.y(), qMax(width(), 300), qMax(h, 150));
    m_tree->show();
    m_tree->setFocus();
}

void ShellFolderBox::hidePopup()
{
    if (m_tree)
        m_tree->close();
    // Closes the tree first, then lets QComboBox finish its own hiding.
    QComboBox::hidePopup();
}
