// The main window's command list: every command of the table bound to the handler of
// the subsystem that owns it, the shortcuts made to work in the window, and the
// handlers of the main window itself.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "app/vorlaapplication.h"
#include "chrome/tresizetb.h"
#include "chrome/ttrayicon.h"
#include "customize/actionshortcuts.h"
#include "customize/tactionlist.h"
#include "customize/tcustomizehotkeys.h"
#include "filter/filterbox.h"
#include "filter/tmaskinfo.h"
#include "panes/panecommandhandler.h"
#include "panes/pathbox.h"
#include "status/tstatusinfo.h"
#include "stores/tvorlasettings.h"
#include "tabs/tabcommandhandler.h"

#include "base/trace.h"
#include "shell/shellfolder.h"
#include "stores/atomicfile.h"
#include "stores/ttablayout.h"
#include "stores/tvorlaprefs.h"
#include "tabs/tdblclicktabcontrol.h"

#include <QComboBox>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <functional>

void TForm1::createActions()
{
    m_actions = new TActionList(this);
    m_actions->setObjectName(QStringLiteral("Actions"));

    // The subsystems' command handlers are made during start-up, after the list; each
    // command asks the application manager for its handler when it runs.
    const QHash<QString, std::function<void()>> handlers{
        {"ChangeView", [this] { m_appManager->paneCommandHandler().ChangeViewExecute(); }},
        {"CycleFocus", [this] { m_appManager->paneCommandHandler().CycleFocusExecute(); }},
        {"CycleView", [this] { m_appManager->paneCommandHandler().CycleViewExecute(); }},
        {"CycleTabs", [this] { m_appManager->tabCommandHandler().CycleTabsExecute(); }},
        {"DuplicateTab", [this] { m_appManager->tabCommandHandler().DuplicateTabExecute(); }},
        {"ShowLongPaths", [this] { m_appManager->tabCommandHandler().ShowLongPathsExecute(); }},
        {"FocusPathBox", [this] { m_appManager->paneCommandHandler().FocusPathBoxExecute(); }},
        {"FocusFilter", [this] { FocusFilterExecute(); }},
        {"CloseCurrentTab", [this] { m_appManager->tabCommandHandler().CloseCurrentTabExecute(); }},
        {"ApplicationClose", [this] { ApplicationCloseExecute(); }},
        {"RefreshBrowser", [this] { m_appManager->paneCommandHandler().RefreshBrowserExecute(); }},
        {"MinimizeToTray", [this] { MinimizeToTrayExecute(); }},
        {"PastePathToClipboard", [this] { PastePathToClipboardExecute(); }},
        {"OpenDOSPrompt", [this] { OpenDOSPromptExecute(); }},
        {"CreateNewFolder",
         [this] { m_appManager->paneCommandHandler().CreateNewFolderExecute(); }},
        {"SpawnNewTab", [this] { m_appManager->tabCommandHandler().SpawnNewTabExecute(); }},
        {"FolderProperties",
         [this] { m_appManager->paneCommandHandler().FolderPropertiesExecute(); }},
        {"ClearFilter", [this] { ClearFilterExecute(); }},
        {"ClearFilterList", [this] { ClearFilterListExecute(); }},
        {"EnableGrouping", [this] { m_appManager->paneCommandHandler().EnableGroupingExecute(); }},
        {"GroupingExpandAll",
         [this] { m_appManager->paneCommandHandler().GroupingExpandAllExecute(); }},
        {"GroupingCollapseAll",
         [this] { m_appManager->paneCommandHandler().GroupingCollapseAllExecute(); }},
        {"SaveLayout", [this] { SaveLayoutExecute(); }},
        {"RestoreFromTray", [this] { RestoreFromTrayExecute(); }},
        {"UpDirectory", [this] { m_appManager->paneCommandHandler().UpDirectoryExecute(); }},
        {"CheckForUpdate", [this] { CheckForUpdateExecute(); }},
        {"HistoryForward", [this] { m_appManager->paneCommandHandler().HistoryForwardExecute(); }},
        {"HistoryBack", [this] { m_appManager->paneCommandHandler().HistoryBackExecute(); }},
        {"AddToFavorites", [this] { AddToFavoritesExecute(); }},
        {"DeleteFavorite", [this] { DeleteFavoriteExecute(); }},
        {"DeleteLayout", [this] { DeleteLayoutExecute(); }},
        {"AlwaysOnTop", [this] { AlwaysOnTopExecute(); }},
        {"DuplicateTabFromTabBar",
         [this] { m_appManager->tabCommandHandler().DuplicateTabFromTabBarExecute(); }},
        {"CloseTabFromTabBar",
         [this] { m_appManager->tabCommandHandler().CloseTabFromTabBarExecute(); }},
        {"CycleFontSize", [this] { m_appManager->paneCommandHandler().CycleFontSizeExecute(); }},
        {"EmptyRecycle", [this] { m_appManager->paneCommandHandler().EmptyRecycleExecute(); }},
        {"UpDirBkSp", [this] { m_appManager->paneCommandHandler().UpDirectoryExecute(); }},
        {"CycleTabOrientation",
         [this] { m_appManager->tabCommandHandler().CycleTabOrientationExecute(); }},
        {"CycleSortOrder", [this] { m_appManager->paneCommandHandler().CycleSortOrderExecute(); }},
    };
    // Each command of the list must have an entry in the table above. A name missing from the
    // table gives an empty function, which the assertion stops in debug builds. Names in the table
    // that no command carries are never used.
    for (TAction* action : m_actions->actions()) {
        const auto handler = handlers.value(action->name());
        Q_ASSERT_X(handler, "createActions", qPrintable(action->name()));
        // The handler is copied into the connection. Because the window is the context object, the
        // connection ends when the window is destroyed. The handler looks up the application
        // manager's subsystem only when the command fires, so it sees the handlers made during
        // start-up.
        connect(action, &QAction::triggered, this, [handler] { handler(); });
    }
    // Parented to the window, so the window owns it and deletes it; nothing else keeps a pointer
    // to it.
    new ActionShortcuts(m_actions, this);
}

void TForm1::HotKeysMenuItemClick()
{
    // The dialog gets the current AlwaysOnTop setting, read at the moment it opens.
    TCustomizeHotkeys::Open(this, m_actions,
                            m_appManager->VorlaSettings().GetValue(SettingKey::AlwaysOnTop));
}

void TForm1::MinimizeToTrayExecute()
{
    m_appManager->TrayIcon().HideToTray();
}

void TForm1::RestoreFromTrayExecute()
{
    m_appManager->TrayIcon().ShowFromTray();
}

void TForm1::AlwaysOnTopExecute()
{
    TVorlaSettings& settings = m_appManager->VorlaSettings();
    // Toggles from the stored setting, not from the window's state. The new value is saved first
    // and then applied to the window, so the two agree even if applying it has further effects.
    const bool on = !settings.GetValue(SettingKey::AlwaysOnTop);
    settings.SetValue(SettingKey::AlwaysOnTop, on);
    m_appManager->SetTopmost(on);
}

void TForm1::FocusFilterExecute()
{
    m_appManager->MaskInfo().FocusFilterExecute();
}

void TForm1::ClearFilterExecute()
{
    m_appManager->MaskInfo().ClearFilterExecute();
}

void TForm1::ClearFilterListExecute()
{
    m_appManager->MaskInfo().ClearFilterListExecute();
}

void TForm1::PastePathToClipboardExecute()
{
    m_appManager->StatusInfo().CopyPathToClipboard();
}

void TForm1::OpenDOSPromptExecute()
{
    m_appManager->StatusInfo().OpenCommandPrompt();
}

namespace {

// The boxes of names keep their items sorted as a person reads them, letter case
// aside; a name already there (in any letter case) is not added twice.
void addSorted(QComboBox* box, const QString& name)
{
    // Linear scan for the first item that is not less than name when letter case is ignored. For
    // example, with items "alpha", "Delta" and name "beta", the scan stops at index 1 because
    // "Delta" sorts after "beta", so the result is alpha, beta, Delta.
    int at = 0;
    while (at < box->count() && QString::compare(box->itemText(at), name, Qt::CaseInsensitive) < 0)
        ++at;
    // Inserting into an editable box can move the current index and replace the typed text, so the
    // edit text is saved before and put back after.
    const QString text = box->currentText();
    box->insertItem(at, name);
    box->setEditText(text);
}

void fillSorted(QComboBox* box, const QStringList& names)
{
    QStringList sorted = names;
    // Stable, so names that differ only in letter case keep their order from the list. For
    // example, "b", "A", "a" becomes "A", "a", "b".
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    box->clear();
    box->addItems(sorted);
    // After a refill no name stays in the edit field, so the next save or delete starts from an
    // empty name.
    box->setEditText(QString());
}

} // namespace

bool TForm1::confirmDelete(const QString& text)
{
    // With ConfirmDelete off, every delete goes ahead without a question.
    if (!m_appManager->VorlaSettings().GetValue(SettingKey::ConfirmDelete))
        return true;
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(AppTitle), text,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("ConfirmDeleteBox"));
    // Plain text, so a layout or favorite name containing markup characters is shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    // No is the default button, so pressing Enter on the box keeps the item.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TForm1::fillNameBoxes()
{
    TAppManager& manager = *m_appManager;
    // Both boxes are rebuilt from what the stores list in their files, not from the boxes' old
    // contents.
    fillSorted(m_favoritesList, manager.TabFavorites().ListFavorites(manager.Files.favorites));
    fillSorted(m_layoutsList, manager.TabLayout().ListLayouts(manager.Files.layouts));
}

void TForm1::SaveLayoutExecute()
{
    // The name is whatever the layouts box's edit field holds, typed or chosen. An empty field
    // does nothing.
    const QString name = m_layoutsList->currentText();
    if (name.isEmpty())
        return;
    QList<StoredTab> tabs;
    for (int i = 0; i < m_tabSet->Count(); ++i)
        tabs.append({m_tabSet->ShortPaths().value(i), m_tabSet->FullPaths().value(i)});
    try {
        // The name is added to the box only when WriteLayout returns true. A FileError skips both
        // the insertion and the trace line.
        if (m_appManager->TabLayout().WriteLayout(m_appManager->Files.layouts, name, tabs))
            addSorted(m_layoutsList, name);
        trace::message(QStringLiteral("Layout saved: %1").arg(name));
    } catch (const FileError& e) {
        showUserMessage(e.message());
    }
    // Runs after the try block, so the name becomes the last active layout even when the write
    // raised a FileError.
    m_appManager->VorlaSettings().SetLastActive(name);
}

void TForm1::DeleteLayoutExecute()
{
    const QString name = m_layoutsList->currentText();
    if (name.isEmpty() || !confirmDelete(QStringLiteral("确定要删除标签群组 '%1' 吗？").arg(name)))
        return;
    TAppManager& manager = *m_appManager;
    try {
        manager.TabLayout().RemoveLayout(manager.Files.layouts, name);
    } catch (const FileError& e) {
        showUserMessage(e.message());
        // A failed removal leaves the default layout and the box as they were.
        return;
    }
    // A default layout that named the deleted one is cleared, so it no longer points at a missing
    // layout.
    if (prefText(manager.VorlaPrefs().GetValue(PrefKey::DefaultLayout)) == name)
        manager.VorlaPrefs().SetValue(PrefKey::DefaultLayout, QString());
    // The box is refilled from the file rather than edited in place, so it shows what the file now
    // holds.
    fillSorted(m_layoutsList, manager.TabLayout().ListLayouts(manager.Files.layouts));
}

void TForm1::LayoutsListSelect()
{
    const QString name = m_layoutsList->currentText();
    // The name becomes the last active layout only when RestoreLayout reports success.
    if (!name.isEmpty() && m_appManager->RestoreLayout(name))
        m_appManager->VorlaSettings().SetLastActive(name);
}

void TForm1::AddToFavoritesExecute()
{
    const QString name = m_favoritesList->currentText();
    const int current = m_tabSet->TabIndex();
    // A negative TabIndex means no tab is current, so there is nothing to store as a favorite.
    if (name.isEmpty() || current < 0)
        return;
    const StoredTab tab{m_tabSet->ShortPaths().value(current),
                        m_tabSet->FullPaths().value(current)};
    try {
        // As with layouts, the box gains the name only when the write returns true.
        if (m_appManager->TabFavorites().WriteFavorite(m_appManager->Files.favorites, name, tab))
            addSorted(m_favoritesList, name);
        trace::message(QStringLiteral("Favorite saved: %1").arg(name));
    } catch (const FileError& e) {
        showUserMessage(e.message());
    }
}

void TForm1::DeleteFavoriteExecute()
{
    const QString name = m_favoritesList->currentText();
    if (name.isEmpty()
        || !confirmDelete(QStringLiteral("确定要删除收藏文件夹 '%1' 吗？").arg(name)))
        return;
    TAppManager& manager = *m_appManager;
    try {
        manager.TabFavorites().RemoveFavorite(manager.Files.favorites, name);
    } catch (const FileError& e) {
        showUserMessage(e.message());
        return;
    }
    fillSorted(m_favoritesList, manager.TabFavorites().ListFavorites(manager.Files.favorites));
}

void TForm1::FavoritesListSelect()
{
    const QString name = m_favoritesList->currentText();
    if (name.isEmpty())
        return;
    // The favorite's stored tabs are appended to the existing tabs; none are replaced.
    const QList<StoredTab> tabs =
        m_appManager->TabFavorites().ReadFavorites(m_appManager->Files.favorites, name);
    for (const StoredTab& tab : tabs)
        m_tabSet->AddTab(tab.shortName, tab.fullPath, parseDisplayName(tab.fullPath));
    // The last tab added becomes current. When the favorite holds no tabs, or ReadFavorites
    // returns none, the current tab stays as it was.
    if (!tabs.isEmpty())
        m_tabSet->ActivateTab(m_tabSet->Count() - 1);
}

// The tag argument is not used; the manager's recorded tag decides which box is sized.
void TForm1::ResizePathToolbarClick(int)
{
    // The toolbar the menu was opened on, as the manager recorded it.
    const int tag = m_appManager->GetResizeToolbarTag();
    QWidget* box = toolbarBox(tag);
    // Tags with no sizeable box (see toolbarBox) open no dialog.
    if (!box)
        return;
    if (!m_resizeDialog)
        m_resizeDialog = new TResizeTB([this](int tag) { return toolbarBox(tag); }, this);
    // The starting value comes from percentageOf applied to the box's current width and its "Tag"
    // property.
    m_resizeDialog->setResizeSize(
        tag, TResizeTB::percentageOf(box->width(), box->property("Tag").toInt()));
    m_resizeDialog->exec();
}

QWidget* TForm1::toolbarBox(int tag) const
{
    // Only tags 2, 3, 5 and 6 have a box. Every other tag, including the other toolbars, gives
    // nullptr.
    switch (tag) {
    case 2:
        return m_filterBox;
    case 3:
        return m_pathBox;
    case 5:
        return m_favoritesList;
    case 6:
        return m_layoutsList;
    }
    return nullptr;
}

void TForm1::CheckForUpdateExecute()
{
    // The whole check is handed to the application manager; it reports back through the window's
    // UpdateUi methods declared in the header.
    m_appManager->RunUpdateCheck();
}
