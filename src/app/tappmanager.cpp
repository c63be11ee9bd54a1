#include "app/tappmanager.h"

#include "app/tform1.h"
#include "base/trace.h"
#include "base/usermessage.h"
#include "chrome/launcherstore.h"
#include "chrome/toolbarpositions.h"
#include "chrome/ttrayicon.h"
#include "customize/hotkeys.h"
#include "filter/filterhistory.h"
#include "filter/tmaskinfo.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/tpanecommands.h"
#include "panes/tpathbox.h"
#include "panes/tviewmenus.h"
#include "shell/changenotifier.h"
#include "status/tstatusinfo.h"
#include "stores/atomicfile.h"
#include "stores/ttablayout.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "tabs/tdblclicktabcontrol.h"
#include "tabs/ttabcommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

TAppManager* AppManager = nullptr;

namespace {

QStringList comboItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

TAppManager::TAppManager(TForm1* form) : m_form(form) {}

void TAppManager::Start()
{
    TraceScope scope("TAppManager.Start");
    trace::clear();
    Starting = true;

    DataFolder = resolveDataFolder(QCoreApplication::applicationDirPath());
    Files = StateFilePaths::in(DataFolder);
    QDir().mkdir(DataFolder); // resolveDataFolder made it; a failure shows as missing files

    m_form->setWindowTitle(QStringLiteral("vorlaFile 2.0"));

    TrayIcon = new TTrayIcon(m_form);
    TrayIcon->Setup();
    StatusInfo = new TStatusInfo(m_form->statusBar());
    MaskInfo = new TMaskInfo;

    PaneRefs[1] = m_form->browser(1);
    PaneRefs[2] = m_form->browser(2);
    StatusBarRef = m_form->statusBar();

    TabCommands = new TTabCommands(m_form->tabSet(), m_form->pathBox());
    PaneCommands = new TPaneCommands(m_form);

    PaneRefs[1]->activate();
    PaneRefs[2]->activate();
    Notifier = new ChangeNotifier(m_form);
    for (int pane : {1, 2})
        Notifier->registerPane(pane, PaneRefs[pane]->folderModel());
    // Each folder keeps its own view, grouping and sort.
    PaneRefs[1]->setPerFolderStorage(true);
    PaneRefs[2]->setPerFolderStorage(true);
    for (BrowserPane* pane : {PaneRefs[1], PaneRefs[2]}) {
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(pane, &QWidget::customContextMenuRequested, pane, [pane](const QPoint& pos) {
            PaneCommands->BrowserContextPopup(pane, pane->mapToGlobal(pos));
        });
    }

    VorlaSettings = new TVorlaSettings(m_form);
    VorlaPrefs = new TVorlaPrefs(m_form);
    // A first start writes files of defaults; a data folder that cannot be written
    // must not stop the program, which then runs on its defaults.
    saveStep([&] { VorlaSettings->Init(Files.settings); });
    saveStep([&] { VorlaPrefs->Init(Files.prefs); });

    for (QToolBar* bar : m_form->findChildren<QToolBar*>()) {
        const int tag = bar->property("Tag").toInt();
        if (tag >= 1 && tag <= 8)
            ToolbarByTag[tag] = bar;
    }
    GroupByItems = PaneCommands->menus()->GroupByItems;
    SetButtonImages();

    ActiveIndex = 2;
    MaskInfo->SetFilter(QString());
    ActiveIndex = 1;
    MaskInfo->SetFilter(QString());

    ActivateNewTab = false;
    Starting = false;
    LoadAll();
    if (!m_saveErrors.isEmpty()) {
        showUserMessage(m_saveErrors.join(QLatin1Char('\n')));
        m_saveErrors.clear();
    }
}

void TAppManager::LoadAll()
{
    TraceScope scope("TAppManager.LoadAll");
    VorlaSettings->Load(Files.settings);
    VorlaPrefs->Load(Files.prefs);

    const int tabPosition = VorlaPrefs->GetInt(QStringLiteral("TabAlignment"));
    m_form->tabSet()->SetTabPosition(tabPosition);

    TabLayout = new TTabLayout;
    TabFavorites = new TTabFavorites;
    m_form->favoritesList()->addItems(TabFavorites->ListFavorites(Files.favorites));
    m_form->layoutsList()->addItems(TabLayout->ListLayouts(Files.layouts));
    if (QFileInfo::exists(Files.hotkeys))
        LoadHotkeys(Files.hotkeys, *m_form->actions());
    if (QFileInfo::exists(Files.filters))
        m_form->filterBox()->addItems(filterhistory::load(Files.filters));
    if (QFileInfo::exists(Files.states1))
        PaneRefs[1]->viewStates().load(Files.states1);
    if (QFileInfo::exists(Files.states2))
        PaneRefs[2]->viewStates().load(Files.states2);

    PaneRefs[1]->setWindowColor();
    m_form->pathBox()->setExplorerPane(PaneRefs[1]);

    const QString defaultLayout = prefText(VorlaPrefs->GetValue(QStringLiteral("DefaultLayout")));
    if (!defaultLayout.isEmpty())
        m_form->layoutsList()->setEditText(defaultLayout);
    if (!TabLayout->RestoreLayout(Files.layouts, m_form->layoutsList()->currentText(), m_form->tabSet()))
        TabCommands->SpawnNewTabExecute();
    if (QFileInfo::exists(Files.launcher))
        m_form->launcher().load(Files.launcher);
    if (QFileInfo::exists(Files.toolbars))
        toolbarpositions::load(m_form, Files.toolbars);
}

template <typename Step> void TAppManager::saveStep(Step step)
{
    try {
        step();
    } catch (const TFileError& e) {
        m_saveErrors << e.message();
    }
}

void TAppManager::SaveAll()
{
    TraceScope scope("TAppManager.SaveAll");
    // A file that cannot be written must not keep the others from being written.
    saveStep([&] { VorlaSettings->Save(Files.settings); });
    saveStep([&] { VorlaPrefs->Save(Files.prefs); });
    saveStep([&] { toolbarpositions::save(m_form, Files.toolbars); });
    saveStep([&] { SaveHotkeys(Files.hotkeys, *m_form->actions()); });
    // An empty history leaves the file alone, so the old history returns at the next start.
    const QStringList filters = comboItems(m_form->filterBox());
    if (!filters.isEmpty())
        saveStep([&] { filterhistory::save(Files.filters, filters); });
    PaneRefs[1]->StoreFolderViewState();
    PaneRefs[2]->StoreFolderViewState();
    saveStep([&] { PaneRefs[1]->viewStates().save(Files.states1); });
    saveStep([&] { PaneRefs[2]->viewStates().save(Files.states2); });
    saveStep([&] { m_form->launcher().save(Files.launcher); });

    // Each failure is told once per run, even though a close saves twice.
    QStringList fresh;
    for (const QString& error : std::as_const(m_saveErrors))
        if (!m_reportedSaveErrors.contains(error)) {
            m_reportedSaveErrors.insert(error);
            fresh << error;
        }
    m_saveErrors.clear();
    if (fresh.isEmpty())
        return;
    if (m_quietSaveErrors) {
        for (const QString& error : std::as_const(fresh)) {
            trace::error(error);
            fprintf(stderr, "vorlafile: %s\n", qPrintable(error));
        }
    } else {
        showUserMessage(fresh.join(QLatin1Char('\n')));
    }
}

void TAppManager::ReleaseAll()
{
    TraceScope scope("TAppManager.ReleaseAll");
    if (Notifier)
        Notifier->releaseAll();
    PaneRefs[1] = PaneRefs[2] = nullptr;
    StatusBarRef = nullptr;
    m_form->pathBox()->setExplorerPane(nullptr);
    std::fill(std::begin(ToolbarByTag), std::end(ToolbarByTag), nullptr);
    GroupByItems.clear();
    delete TabLayout;
    TabLayout = nullptr;
    delete VorlaSettings;
    VorlaSettings = nullptr;
    delete TabFavorites;
    TabFavorites = nullptr;
    if (TrayIcon)
        TrayIcon->ReleaseIcon();
}

void TAppManager::StartTimers()
{
    trace::message(QStringLiteral("[Starting timers..]"));
    m_form->workTimer()->start();
    m_form->foregroundTimer()->start();
}

void TAppManager::StopTimers()
{
    trace::message(QStringLiteral("[Stopping timers..]"));
    m_form->workTimer()->stop();
    m_form->foregroundTimer()->stop();
}

void TAppManager::SetButtonImages() {}

void TAppManager::FillGroupByMenu()
{
    BrowserPane* pane = (ActiveIndex == 1 || ActiveIndex == 2) ? PaneRefs[ActiveIndex] : nullptr;
    if (!pane)
        return;
    const QList<int> columns = pane->visibleColumns();
    for (int i = 0; i < GroupByItems.size(); ++i) {
        QAction* item = GroupByItems[i];
        const bool shown = i < columns.size();
        if (shown) {
            item->setText(pane->columnCaption(columns[i]));
            item->setProperty("Tag", columns[i]);
        }
        item->setVisible(shown);
    }
    if (!pane->isGrouped()) {
        PaneCommands->menus()->GroupByNone->setChecked(true);
        return;
    }
    for (QAction* item : std::as_const(GroupByItems))
        if (item->isVisible() && item->property("Tag").toInt() == pane->groupingColumn())
            item->setChecked(true);
}

bool TAppManager::LimitInstances()
{
    return true;
}

void TAppManager::SetTopmost(bool on)
{
    const bool visible = m_form->isVisible();
    const QRect geometry = m_form->geometry();
    m_form->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    m_form->setGeometry(geometry);
    if (visible)
        m_form->show();
}

void TAppManager::RunUpdateCheck()
{
    // The update check fills this in.
}

void TAppManager::FocusBrowser(int index, bool force, bool noSync)
{
    TraceScope scope("TAppManager.FocusBrowser");
    if (!force && index == ActiveIndex)
        return;
    if (index > 2)
        index = 1;
    // Read afresh at every switch: the preferences dialog may have changed it.
    const int inactiveColour = VorlaPrefs->GetInt(QStringLiteral("InactiveBrowserColor"));
    TPathBox* pathBox = m_form->pathBox();
    PaneRefs[ActiveIndex]->setColorNumber(inactiveColour);
    pathBox->setExplorerPane(nullptr);
    ActiveIndex = index;
    BrowserPane* active = PaneRefs[ActiveIndex];
    active->setWindowColor();
    pathBox->setExplorerPane(active);
    trace::message(QStringLiteral("Active pane %1").arg(ActiveIndex));
    TDblClickTabControl* tabs = m_form->tabSet();
    const int found = tabs->FindTabIndex(active->rootParsingName());
    if (noSync)
        return;
    // Activating the tab points the path box at the folder the pane already shows.
    if (found == -1) {
        tabs->AddTab(active->rootFolder());
        tabs->ActivateTab(tabs->Count() - 1, false);
    } else {
        tabs->ActivateTab(found, false);
    }
    StatusInfo->Refresh(false, -1);
}

bool TAppManager::TakeActivateNewTab()
{
    const bool value = ActivateNewTab;
    ActivateNewTab = false;
    return value;
}

void TAppManager::SetLastMouseDown(int x, int y, bool reportView, int headerHeight)
{
    LastMouseDown = QPoint(x, reportView ? y - headerHeight : y);
}
