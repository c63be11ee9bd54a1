#include "app/tappmanager.h"

#include "app/tform1.h"
#include "base/trace.h"
#include "base/usermessage.h"
#include "chrome/buttonimages.h"
#include "chrome/launcherbar.h"
#include "chrome/tmaxinstance.h"
#include "chrome/toolbarpositions.h"
#include "chrome/toolbarset.h"
#include "chrome/ttrayicon.h"
#include "chrome/windowstates.h"
#include "customize/hotkeys.h"
#include "customize/tactionlist.h"
#include "filter/filterbox.h"
#include "filter/tmaskinfo.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/fileoperations.h"
#include "panes/panecommandhandler.h"
#include "panes/pathbox.h"
#include "panes/viewmenus.h"
#include "shell/changenotifier.h"
#include "shell/filejobqueue.h"
#include "shell/shellfolder.h"
#include "status/tstatusinfo.h"
#include "stores/atomicfile.h"
#include "stores/damagedfile.h"
#include "stores/ttablayout.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "tabs/tabcommandhandler.h"
#include "tabs/tdblclicktabcontrol.h"
#include "update/updatecheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>

TAppManager::TAppManager(TForm1* form)
    : m_form(form), m_activePane(std::make_unique<ActivePane>()),
      m_windowStates(std::make_unique<WindowStates>(form)),
      m_trayIcon(std::make_unique<TTrayIcon>(form, *m_windowStates)),
      m_statusInfo(std::make_unique<TStatusInfo>(form->statusBar(), *m_activePane,
                                                 form->browser(Pane::One), form->browser(Pane::Two),
                                                 form)),
      m_maskInfo(std::make_unique<TMaskInfo>(*m_activePane, form->browser(Pane::One),
                                             form->browser(Pane::Two), form->filterBox(), form)),
      m_settings(std::make_unique<TVorlaSettings>(form, form)),
      m_prefs(std::make_unique<TVorlaPrefs>(form, form)),
      m_tabLayout(std::make_unique<TTabLayout>()), m_tabFavorites(std::make_unique<TTabFavorites>())
{
    m_trayIcon->setShowTaskBarButtonSetting(
        [this] { return m_settings->GetValue(SettingKey::ShowTaskBarButton); });
}

TAppManager::~TAppManager() = default;

BrowserPane* TAppManager::pane(Pane which) const
{
    return m_form->browser(which);
}

void TAppManager::Start()
{
    TraceScope scope("TAppManager.Start");
    trace::clear();
    Starting = true;

    DataFolder = resolveDataFolder(QCoreApplication::applicationDirPath());
    Files = StateFilePaths::in(DataFolder);
    QDir().mkdir(DataFolder); // resolveDataFolder made it; a failure shows as missing files
    // Temporary files of saves that were killed before their rename; a running copy's
    // own saves hold theirs locked and keep them.
    removeStaleTemporaryFiles({Files.layouts, Files.settings, Files.prefs, Files.favorites,
                               Files.hotkeys, Files.filters, Files.toolbars, Files.states1,
                               Files.states2, Files.launcher});

    m_form->setWindowTitle(QStringLiteral("vorlaFile 2.0"));

    m_trayIcon->Setup();
    connect(m_trayIcon.get(), &TTrayIcon::activated, this, &TAppManager::HandleTrayMessage);
    connect(m_trayIcon.get(), &TTrayIcon::shownFromTray, this, &TAppManager::UpdateSideToolbars);

    TDblClickTabControl* tabs = m_form->tabSet();
    m_tabCommandHandler =
        std::make_unique<TabCommandHandler>(tabs, m_form->pathBox(), *m_settings, *m_prefs);
    connect(tabs, &TDblClickTabControl::PreviousFolderLeft, this, &TAppManager::SetPreviousFolder);
    m_paneCommandHandler = std::make_unique<PaneCommandHandler>(
        *m_activePane, pane(Pane::One), pane(Pane::Two), m_form->pathBox(), m_form);
    connect(m_paneCommandHandler.get(), &PaneCommandHandler::focusRequested, this,
            [this](Pane pane) { FocusBrowser(pane, false, false); });

    m_fileJobs = std::make_unique<FileJobQueue>(FileJobSettings::system());
    m_fileOperations =
        std::make_unique<FileOperations>(pane(Pane::One), pane(Pane::Two), *m_fileJobs, m_form);
    connect(m_fileOperations.get(), &FileOperations::userMessage, m_form, &TForm1::showUserMessage);
    m_paneCommandHandler->setHost(this);
    m_paneCommandHandler->setFileOperations(m_fileOperations.get());
    m_form->afterFirstFrame([this] {
        if (m_fileOperations)
            m_fileOperations->prefetchApplications();
    });

    pane(Pane::One)->activate();
    pane(Pane::Two)->activate();
    m_notifier = std::make_unique<ChangeNotifier>(m_form->mountWatcher());
    for (Pane which : {Pane::One, Pane::Two})
        m_notifier->registerPane(paneNumber(which), pane(which)->folderModel());
    // The filter toolbar's button and the filter box's menu.
    connect(m_form->applyFilterButton(), &QAbstractButton::clicked, m_maskInfo.get(),
            &TMaskInfo::ApplyFilterBitBtnClick);
    m_form->filterBox()->setPopupCommands(
        m_form->actions()->find(QStringLiteral("ClearFilter")),
        m_form->actions()->find(QStringLiteral("ClearFilterList")));
    // The status bar's terminal button and path label, and the pane menu's terminal item.
    connect(m_statusInfo->DosPromptBitBtn(), &QAbstractButton::clicked, m_form,
            &TForm1::OpenDOSPromptExecute);
    connect(m_statusInfo->PathLabel(), &ClickLabel::clicked, m_form, &TForm1::SpTBXLabelItem2Click);
    // The pane menu's items of the tab bar and the status bar, and its two commands.
    // The items show their keys; pressing a key runs the command itself.
    ViewMenus* paneMenu = m_paneCommandHandler->menus();
    paneMenu->setCommandItems(m_form->actions()->find(QStringLiteral("CloseCurrentTab")),
                              m_form->actions()->find(QStringLiteral("EmptyRecycle")));
    TabCommandHandler* tabCommands = m_tabCommandHandler.get();
    connect(paneMenu->ab1, &QAction::triggered, tabCommands,
            &TabCommandHandler::SpawnNewTabExecute);
    connect(paneMenu->abThisFolder1, &QAction::triggered, tabCommands,
            &TabCommandHandler::DuplicateTabExecute);
    connect(paneMenu->RenameTab1, &QAction::triggered, tabCommands,
            &TabCommandHandler::RenameTabExecute);
    connect(paneMenu->OpenDOSwindow1, &QAction::triggered, m_form, &TForm1::OpenDOSPromptExecute);

    for (Pane which : {Pane::One, Pane::Two}) {
        BrowserPane* browser = pane(which);
        // Each folder keeps its own view, grouping and sort.
        browser->setPerFolderStorage(true);
        browser->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(browser, &QWidget::customContextMenuRequested, m_paneCommandHandler.get(),
                [this, browser](const QPoint& pos) {
                    m_paneCommandHandler->BrowserContextPopup(browser, browser->mapToGlobal(pos));
                });
    }

    // A first start writes files of defaults; a data folder that cannot be written
    // must not stop the program, which then runs on its defaults.
    saveStep([&] { m_settings->Init(Files.settings); });
    saveStep([&] { m_prefs->Init(Files.prefs); });

    for (QToolBar* bar : m_form->findChildren<QToolBar*>()) {
        const int tag = bar->property("Tag").toInt();
        if (tag >= 1 && tag <= 8)
            ToolbarByTag[tag] = bar;
    }
    SetButtonImages();

    m_activePane->setActiveIndex(Pane::Two);
    m_maskInfo->SetFilter(QString());
    m_activePane->setActiveIndex(Pane::One);
    m_maskInfo->SetFilter(QString());

    ActivateNewTab = false;
    Starting = false;
    LoadAll();
    // What start-up could not write or read is told once, in one message.
    m_saveErrors << m_damagedFiles;
    m_damagedFiles.clear();
    if (!m_saveErrors.isEmpty()) {
        tellUser(m_form, m_saveErrors.join(QLatin1Char('\n')));
        m_saveErrors.clear();
    }
}

void TAppManager::LoadAll()
{
    TraceScope scope("TAppManager.LoadAll");
    // A damaged file has been moved aside by its reader; the user hears of it at the
    // end of start-up, and the program goes on with defaults.
    auto noteDamage = [this](const std::optional<DamagedFile>& damaged) {
        if (damaged)
            m_damagedFiles << damaged->message();
    };
    noteDamage(m_settings->Load(Files.settings));
    noteDamage(m_prefs->Load(Files.prefs));

    // A side the file names wrongly leaves the tab bar where it is.
    if (const auto side = tabSideFromNumber(m_prefs->GetInt(PrefKey::TabAlignment)))
        m_form->tabSet()->SetTabPosition(*side);

    // Layouts and favorites that cannot be read are kept aside before anything lists
    // or writes them: a save would otherwise refuse or start a new file over them.
    for (const auto& [path, root] : {std::pair{Files.layouts, QStringLiteral("layouts")},
                                     std::pair{Files.favorites, QStringLiteral("favorites")}}) {
        std::optional<DamagedFile> damaged;
        readStateDocument(path, root, &damaged);
        noteDamage(damaged);
    }
    m_form->fillNameBoxes();
    if (QFileInfo::exists(Files.hotkeys))
        noteDamage(LoadHotkeys(Files.hotkeys, *m_form->actions()));
    if (QFileInfo::exists(Files.filters)) {
        m_form->filterBox()->loadHistory(Files.filters);
        trace::message(
            QStringLiteral("Filter history [%1]")
                .arg(m_form->filterBox()->history().items().join(QStringLiteral("] ["))));
    }
    if (QFileInfo::exists(Files.states1))
        pane(Pane::One)->viewStates().load(Files.states1);
    if (QFileInfo::exists(Files.states2))
        pane(Pane::Two)->viewStates().load(Files.states2);

    pane(Pane::One)->setWindowColor();
    m_form->pathBox()->setExplorerPane(pane(Pane::One));

    const QString defaultLayout = prefText(m_prefs->GetValue(PrefKey::DefaultLayout));
    if (!defaultLayout.isEmpty())
        m_form->layoutsList()->setEditText(defaultLayout);
    if (!RestoreLayout(m_form->layoutsList()->currentText()))
        m_tabCommandHandler->SpawnNewTabExecute();
    // A launcher.dat that cannot be read whole is kept aside, so the save at shut-down
    // does not replace the user's buttons with the few read before the damage.
    if (QFileInfo::exists(Files.launcher) && !QFileInfo(Files.launcher).isDir()
        && !m_form->launcher().load(Files.launcher))
        noteDamage(keepDamagedFile(Files.launcher));
    if (QFileInfo::exists(Files.toolbars))
        toolbarpositions::load(m_form, Files.toolbars);
    m_form->toolbars()->syncChecks();
    m_form->toolbars()->traceState();
}

template <typename Step> void TAppManager::saveStep(Step step)
{
    try {
        step();
    } catch (const FileError& e) {
        m_saveErrors << e.message();
    }
}

void TAppManager::SaveAll()
{
    TraceScope scope("TAppManager.SaveAll");
    // A file that cannot be written must not keep the others from being written.
    saveStep([&] { m_settings->Save(Files.settings); });
    saveStep([&] { m_prefs->Save(Files.prefs); });
    saveStep([&] { toolbarpositions::save(m_form, Files.toolbars); });
    saveStep([&] { SaveHotkeys(Files.hotkeys, *m_form->actions()); });
    // An empty history is written only when it was emptied in this run: otherwise the
    // file stays as it is, and an emptied list does not come back at the next start.
    const FilterHistory& filters = m_form->filterBox()->history();
    if (filters.needsSave())
        saveStep([&] { filters.save(Files.filters); });
    pane(Pane::One)->StoreFolderViewState();
    pane(Pane::Two)->StoreFolderViewState();
    saveStep([&] { pane(Pane::One)->viewStates().save(Files.states1); });
    saveStep([&] { pane(Pane::Two)->viewStates().save(Files.states2); });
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
        tellUser(m_form, fresh.join(QLatin1Char('\n')));
    }
}

void TAppManager::ReleaseAll()
{
    TraceScope scope("TAppManager.ReleaseAll");
    if (m_notifier)
        m_notifier->releaseAll();
    m_form->pathBox()->setExplorerPane(nullptr);
    std::fill(std::begin(ToolbarByTag), std::end(ToolbarByTag), nullptr);
    m_trayIcon->ReleaseIcon();
}

void TAppManager::StartTimers()
{
    trace::message(QStringLiteral("[Starting timers..]"));
    m_form->setWorkTimerRunning(true);
    m_form->setForegroundTimerRunning(true);
}

void TAppManager::StopTimers()
{
    trace::message(QStringLiteral("[Stopping timers..]"));
    m_form->setWorkTimerRunning(false);
    m_form->setForegroundTimerRunning(false);
}

void TAppManager::SetButtonImages()
{
    buttonimages::SetButtonImages(m_form);
}

void TAppManager::UpdateSideToolbars()
{
    m_form->ToolbarDockChanged(ToolbarByTag[7]);
    m_form->ToolbarDockChanged(ToolbarByTag[8]);
}

bool TAppManager::RestoreLayout(const QString& name)
{
    TraceScope scope("TAppManager.RestoreLayout");
    const std::optional<QList<StoredTab>> stored = m_tabLayout->ReadLayout(Files.layouts, name);
    if (!stored)
        return false;
    TDblClickTabControl* tabs = m_form->tabSet();
    tabs->ClearAllTabs();
    for (const StoredTab& tab : *stored)
        tabs->AddTab(tab.shortName, tab.fullPath, parseDisplayName(tab.fullPath));
    const int count = tabs->Count();
    if (count == 0) {
        // An empty bar would leave the panes without a tab to follow.
        m_tabCommandHandler->SpawnNewTabExecute();
    } else if (count > 1 && !m_form->rightFrame()->isHidden()) {
        // The two panes show the last two tabs.
        pane(Pane::Two)->BrowseTo(ShellFolder::fromParsingName(tabs->FullPaths().last()));
        tabs->ActivateTab(count - 2);
    } else {
        tabs->ActivateTab(count - 1);
    }
    trace::message(QStringLiteral("Layout restored: %1").arg(name));
    return true;
}

void TAppManager::FillGroupByMenu()
{
    m_paneCommandHandler->FillGroupByMenu();
}

bool TAppManager::LimitInstances()
{
    TraceScope scope("TAppManager.LimitInstances");
    m_limitInstances = std::make_unique<TMaxInstance>();
    return m_limitInstances->CheckInstance();
}

void TAppManager::SetTopmost(bool on)
{
    m_windowStates->setAbove(on);
    trace::message(
        QStringLiteral("Topmost %1").arg(on ? QStringLiteral("on") : QStringLiteral("off")));
}

void TAppManager::HandleTrayMessage(QSystemTrayIcon::ActivationReason reason)
{
    // The right button's menu is the icon's context menu: it opens by itself.
    if (reason == QSystemTrayIcon::Trigger)
        m_trayIcon->leftClick();
}

void TAppManager::RunUpdateCheck()
{
    TraceScope scope("TAppManager.RunUpdateCheck");
    if (!m_updateCheck)
        m_updateCheck = std::make_unique<UpdateCheck>(
            DataFolder, QCoreApplication::applicationFilePath(), *m_form);
    m_updateCheck->run();
}

void TAppManager::FocusBrowser(int index, bool force, bool noSync)
{
    TraceScope scope("TAppManager.FocusBrowser");
    // A hidden pane is never made active: the path box and the tabs would drive a
    // pane nobody sees. Pane 1 is always shown.
    if (index == 2 && m_form->rightFrame()->isHidden())
        index = 1;
    if (!force && index == paneNumber(m_activePane->ActiveIndex()))
        return;
    const Pane next = index == 2 ? Pane::Two : Pane::One;
    // Read afresh at every switch: the preferences dialog may have changed it.
    const int inactiveColour = m_prefs->GetInt(PrefKey::InactiveBrowserColor);
    PathBox* pathBox = m_form->pathBox();
    pane(m_activePane->ActiveIndex())->setColorNumber(inactiveColour);
    pathBox->setExplorerPane(nullptr);
    m_activePane->setActiveIndex(next);
    BrowserPane* active = pane(next);
    active->setWindowColor();
    pathBox->setExplorerPane(active);
    // The keyboard goes with the active pane, whatever made it active: keys must never
    // browse the pane that takes no part in the tabs.
    if (QAbstractItemView* view = active->currentView())
        view->setFocus(Qt::OtherFocusReason);
    trace::message(QStringLiteral("Active pane %1").arg(paneNumber(next)));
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
    m_maskInfo->ShowFilter();
    m_statusInfo->Refresh(false, -1);
}

bool TAppManager::TakeActivateNewTab()
{
    const bool value = ActivateNewTab;
    ActivateNewTab = false;
    return value;
}

QString TAppManager::CurrentTabPath() const
{
    const TDblClickTabControl* tabs = m_form->tabSet();
    return tabs->FullPaths().value(tabs->TabIndex());
}

bool TAppManager::TakeSelectPending(Pane pane)
{
    if (!SelectPending || SelectPendingPane != pane)
        return false;
    SelectPending = false;
    return true;
}

void TAppManager::SetLastMouseDown(int x, int y, bool reportView, int headerHeight)
{
    LastMouseDown = QPoint(x, reportView ? y - headerHeight : y);
}
