#include "panes/pathbox.h"

#include "base/plaintext.h"
#include "panes/browserpane.h"
#include "shell/computerfolder.h"
#include "shell/foldercompletion.h"
#include "shell/fsname.h"
#include "shell/itemicon.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStringListModel>
#include <QTimer>
#include <QTreeWidget>
#include <sys/stat.h>

namespace {

enum class EntryKind { Missing, Folder, File };

EntryKind statEntry(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return EntryKind::Missing;
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::File;
}

// Completions are full paths kept as typed, so that a name that is not UTF-8 goes back
// to its bytes when picked; the list shows them with the replacement character.
class CompletionModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return fsname::display(QStringListModel::data(index, Qt::EditRole).toString());
        return QStringListModel::data(index, role);
    }
};

QString shownName(const ShellFolder& folder, bool longPaths)
{
    if (longPaths && !folder.isVirtual())
        return fsname::display(folder.parsingName());
    return fsname::display(folder.displayName());
}

QTreeWidgetItem* addFolderItem(QTreeWidgetItem* parent, QTreeWidget* tree,
                               const ShellFolder& folder, const QString& caption,
                               const char* iconName)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, caption);
    item->setIcon(0, itemicon::itemIcon(QIcon::fromTheme(QString::fromLatin1(iconName))));
    item->setData(0, Qt::UserRole, folder.parsingName());
    item->setToolTip(0, plaintext::toolTip(shownName(folder, true)));
    return item;
}

} // namespace

PathBox::PathBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("PathBox"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::ClickFocus);
    setToolTip(QStringLiteral("使用下拉框选择或直接在编辑框中输入路径"));

    // Folder names complete as they are typed. The folder typed is read on a thread of
    // its own, and its names fill the list when they come.
    m_completion = new FolderCompletion(this);
    m_completionModel = new CompletionModel(this);
    connect(m_completion, &FolderCompletion::completionsReady, this, &PathBox::takeCompletions);
    auto* completer = new QCompleter(m_completionModel, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    setCompleter(completer);
    // Enter while the completion list is open goes to the list, which closes without
    // telling the line; the path typed (or the name picked) is taken here instead.
    completer->popup()->installEventFilter(this);
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
            &PathBox::enterText);

    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { enterText(lineEdit()->text()); });
    // A text that names no folder changes nothing, and the box says so by showing the
    // folder the pane still shows; Escape gives that folder back too.
    connect(this, &PathBox::InvalidEntry, this, &PathBox::refreshText);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &PathBox::completionTextEdited);
}

PathBox::~PathBox()
{
    delete m_tree;
}

bool PathBox::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the box, or in its completion list, which takes the keys while it is open.
    const bool inBox = watched == lineEdit() || (completer() && watched == completer()->popup());
    if (inBox && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        ++m_entryGeneration; // an entry still being checked is dropped
        m_completion->cancel();
        if (completer())
            completer()->popup()->hide();
        refreshText();
        lineEdit()->selectAll();
        return true;
    }
    QCompleter* c = completer();
    if (c && watched == c->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && !c->popup()->currentIndex().isValid()) {
            c->popup()->hide();
            enterText(lineEdit()->text());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void PathBox::completionTextEdited(const QString& text)
{
    const QString folderPart = FolderCompletion::folderPart(text);
    if (folderPart.isEmpty() || folderPart == m_completion->requestedFolder())
        return; // the names of this folder are there or on their way
    m_completionModel->setStringList({});
    m_completion->request(folderPart);
}

void PathBox::takeCompletions(const QString& folderPart, const QStringList& completions)
{
    m_completionModel->setStringList(completions);
    // The names came after the letters that asked for them: the list opens now, if the
    // user is still typing in that folder.
    QLineEdit* edit = lineEdit();
    QCompleter* c = completer();
    if (!c || !edit->hasFocus() || FolderCompletion::folderPart(edit->text()) != folderPart)
        return;
    c->setCompletionPrefix(edit->text());
    c->complete();
}

void PathBox::SetPath(const QString& parsingName)
{
    if (parsingName.isEmpty() && !m_pane) {
        m_folder = ShellFolder();
        refreshText();
        return;
    }
    const ShellFolder folder = ShellFolder::fromParsingName(parsingName);
    if (!folder.isValid() || folder == m_folder)
        return;
    if (m_pane)
        m_pane->BrowseTo(folder); // comes back through paneRootRebuilt
    else
        showFolder(folder);
}

void PathBox::setExplorerPane(BrowserPane* pane)
{
    if (m_pane)
        disconnect(m_pane, nullptr, this, nullptr);
    m_pane = pane;
    if (!pane)
        return;
    connect(pane, &BrowserPane::RootRebuild, this, &PathBox::paneRootRebuilt);
    // A folder the pane could not list leaves it where it was, and the box with it.
    connect(pane, &BrowserPane::BrowseFailed, this, &PathBox::refreshText);
    m_folder = pane->rootFolder();
    refreshText();
}

void PathBox::paneRootRebuilt()
{
    // A re-listing of the same folder is no change of path.
    if (m_pane && !(m_pane->rootFolder() == m_folder))
        showFolder(m_pane->rootFolder());
}

void PathBox::showFolder(const ShellFolder& folder)
{
    m_folder = folder;
    refreshText();
    m_history.Add(folder.parsingName());
    emit PathChange();
}

void PathBox::setShowLongPaths(bool on)
{
    m_longPaths = on;
    refreshText();
}

void PathBox::refreshText()
{
    setEditText(m_folder.isValid() ? shownName(m_folder, m_longPaths) : QString());
}

void PathBox::enterText(const QString& text)
{
    const int generation = ++m_entryGeneration;
    // Folders are read afresh the next time a path is typed: they may have changed.
    m_completion->cancel();
    const QString typed = text.trimmed();
    if (typed.isEmpty() || (m_folder.isValid() && typed == shownName(m_folder, m_longPaths)))
        return; // nothing was typed over the shown folder
    if (typed == shellnames::computerName() || typed == shellnames::trashName()) {
        SetPath(typed == shellnames::computerName() ? shellnames::computerPath()
                                                    : shellnames::trashPath());
        return;
    }

    ShellFolder target;
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        target = ShellFolder::fromPath(QFile::encodeName(QDir::homePath())
                                       + fsname::encode(typed.mid(1)));
    else if (typed.startsWith(QLatin1Char('/')) || typed.startsWith(QLatin1String("::")))
        target = ShellFolder::fromParsingName(typed);
    else if (!m_folder.path().isEmpty()) // relative to the shown folder
        target = ShellFolder::fromPath(m_folder.path() + '/' + fsname::encode(typed));
    if (!target.isValid()) {
        emit InvalidEntry();
        return;
    }
    if (target.isVirtual()) {
        SetPath(target.parsingName());
        return;
    }

    // The check runs on a thread of its own that nobody waits for, not even the
    // program's exit: a stat on a dead network mount may never return.
    m_entryChecks.start(
        [path = target.path()](const std::atomic<bool>&) { return int(statEntry(path)); },
        [this, generation, target](int kind) { takeCheckedEntry(generation, target, kind); });
    // A location that does not answer is taken for a folder after a while: the pane
    // then says that it is reading it, and the user can go elsewhere.
    QTimer::singleShot(UncheckedEntryDelayMs, this, [this, generation, target] {
        if (generation != m_entryGeneration)
            return;          // answered, or replaced by a later entry
        ++m_entryGeneration; // the check's late answer changes nothing
        SetPath(target.parsingName());
    });
}

void PathBox::takeCheckedEntry(int generation, const ShellFolder& target, int kind)
{
    if (generation != m_entryGeneration)
        return; // a later entry replaced this one, or it went to the pane unchecked
    ++m_entryGeneration;
    switch (EntryKind(kind)) {
    case EntryKind::Folder:
        SetPath(target.parsingName());
        break;
    case EntryKind::File: {
        const ShellFolder folder = target.parent();
        const QByteArray name = target.path().mid(folder.path().size() + (folder.isRoot() ? 0 : 1));
        SetPath(folder.parsingName());
        if (m_pane)
            m_pane->selectWhenListed(name);
        break;
    }
    case EntryKind::Missing:
        emit InvalidEntry();
        break;
    }
}

void PathBox::HistoryBack()
{
    const QString path = m_history.Back();
    if (!path.isEmpty())
        SetPath(path);
}

void PathBox::HistoryForward()
{
    const QString path = m_history.Forward();
    if (!path.isEmpty())
        SetPath(path);
}

// ---- the drop-down tree -------------------------------------------------------

void PathBox::showPopup()
{
    delete m_tree;
    m_tree = new QTreeWidget(nullptr);
    m_tree->setObjectName(QStringLiteral("PathBoxTree"));
    m_tree->setWindowFlags(Qt::Popup);
    m_tree->setAttribute(Qt::WA_DeleteOnClose, false);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setFont(font());

    // The root, and under it the way down to the shown folder.
    QTreeWidgetItem* current = nullptr;
    QTreeWidgetItem* root =
        addFolderItem(nullptr, m_tree, ShellFolder::root(), QStringLiteral("/"), "folder-root");
    if (m_folder.isRoot())
        current = root;
    if (m_folder.kind() == ShellFolder::Kind::FileSystem && !m_folder.isRoot()) {
        QList<ShellFolder> chain;
        for (ShellFolder f = m_folder; f.isValid() && !f.isRoot(); f = f.parent())
            chain.prepend(f);
        QTreeWidgetItem* parent = root;
        for (const ShellFolder& f : chain)
            parent = addFolderItem(parent, m_tree, f, fsname::display(f.displayName()), "folder");
        current = parent;
    }
    const ShellFolder home = ShellFolder::fromPath(QFile::encodeName(QDir::homePath()));
    addFolderItem(nullptr, m_tree, home, fsname::display(home.displayName()), "user-home");
    QTreeWidgetItem* computer = addFolderItem(nullptr, m_tree, ShellFolder::computer(),
                                              shellnames::computerName(), "computer");
    for (const ComputerItem& volume : computerChildren()) {
        const char* icon = volume.isHome        ? "user-home"
                           : volume.isNetwork   ? "folder-remote"
                           : volume.isRemovable ? "drive-removable-media"
                                                : "drive-harddisk";
        addFolderItem(computer, m_tree, volume.folder, fsname::display(volume.caption), icon);
    }
    QTreeWidgetItem* trash =
        addFolderItem(nullptr, m_tree, ShellFolder::trash(), shellnames::trashName(), "user-trash");
    if (m_folder == ShellFolder::computer())
        current = computer;
    else if (m_folder == ShellFolder::trash())
        current = trash;
    m_tree->expandAll();
    if (current)
        m_tree->setCurrentItem(current);

    connect(m_tree, &QTreeWidget::itemClicked, this, &PathBox::treeItemChosen);
    connect(m_tree, &QTreeWidget::itemActivated, this, &PathBox::treeItemChosen);

    const QPoint below = mapToGlobal(QPoint(0, height()));
    int treeHeight = 320;
    if (QScreen* screen = this->screen())
        treeHeight = qMin(treeHeight, screen->availableGeometry().bottom() - below.y());
    m_tree->setGeometry(below.x(), below.y(), qMax(width(), 280), qMax(120, treeHeight));
    m_tree->show();
    m_tree->setFocus();
}

void PathBox::hidePopup()
{
    if (m_tree)
        m_tree->hide();
    QComboBox::hidePopup();
}

void PathBox::treeItemChosen(QTreeWidgetItem* item)
{
    const QString parsingName = item->data(0, Qt::UserRole).toString();
    hidePopup();
    SetPath(parsingName);
}
