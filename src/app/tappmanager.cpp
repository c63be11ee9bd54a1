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
#include "panes/panecommandhandler.h"
#include "panes/pathbox.h"
#include "panes/viewmenus.h"
#include "shell/changenotifier.h"
#include "status/tstatusinfo.h"
#include "stores/atomicfile.h"
#include "stores/ttablayout.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "tabs/tabcommandhandler.h"
#include "tabs/tdblclicktabcontrol.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

namespace {

QStringList comboItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

TAppManager::TAppManager(TForm1* form)
    : m_form(form), m_activePane(std::make_unique<ActivePane>()),
      m_trayIcon(std::make_unique<TTrayIcon>(form)),
      m_statusInfo(std::make_unique<TStatusInfo>(form->statusBar())),
      m_maskInfo(std::make_unique<TMaskInfo>(*m_activePane)),
      m_settings(std::make_unique<TVorlaSettings>(form, form)),
      m_prefs(std::make_unique<TVorlaPrefs>(form, form)),
      m_tabLayout(std::make_unique<TTabLayout>()), m_tabFavorites(std::make_unique<TTabFavorites>())
{}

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

    TDblClickTabControl* tabs = m_form->tabSet();
    m_tabCommandHandler =
        std::make_unique<TabCommandHandler>(tabs, m_form->pathBox(), *m_settings, *m_prefs);
    connect(tabs, &TDblClickTabControl::PreviousFolderLeft, this, &TAppManager::SetPreviousFolder);
    m_paneCommandHandler = std::make_unique<PaneCommandHandler>(
        *m_activePane, pane(Pane::One), pane(Pane::Two), m_form->pathBox(), m_form);
    connect(m_paneCommandHandler.get(), &PaneCommandHandler::focusRequested, this,
            [this](Pane pane) { FocusBrowser(pane, false, false); });

    pane(Pane::One)->activate();
    pane(Pane::Two)->activate();
    m_notifier = std::make_unique<ChangeNotifier>();
    for (Pane which : {Pane::One, Pane::Two})
        m_notifier->registerPane(paneNumber(which), pane(which)->folderModel());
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
    if (!m_saveErrors.isEmpty()) {
        tellUser(m_form, m_saveErrors.join(QLatin1Char('\n')));
        m_saveErrors.clear();
    }
}

void TAppManager::LoadAll()
{
    TraceScope scope("TAppManager.LoadAll");
    m_settings->Load(Files.settings);
    m_prefs->Load(Files.prefs);

    // A side the file names wrongly leaves the tab bar where it is.
    if (const auto side = tabSideFromNumber(m_prefs->GetInt(PrefKey::TabAlignment)))
        m_form->tabSet()->SetTabPosition(*side);

    m_form->favoritesList()->addItems(m_tabFavorites->ListFavorites(Files.favorites));
    m_form->layoutsList()->addItems(m_tabLayout->ListLayouts(Files.layouts));
    if (QFileInfo::exists(Files.hotkeys))
        LoadHotkeys(Files.hotkeys, *m_form->actions());
    if (QFileInfo::exists(Files.filters))
        m_form->filterBox()->addItems(filterhistory::load(Files.filters));
    if (QFileInfo::exists(Files.states1))
        pane(Pane::One)->viewStates().load(Files.states1);
    if (QFileInfo::exists(Files.states2))
        pane(Pane::Two)->viewStates().load(Files.states2);

    pane(Pane::One)->setWindowColor();
    m_form->pathBox()->setExplorerPane(pane(Pane::One));

    const QString defaultLayout = prefText(m_prefs->GetValue(PrefKey::DefaultLayout));
    if (!defaultLayout.isEmpty())
        m_form->layoutsList()->setEditText(defaultLayout);
    if (!m_tabLayout->RestoreLayout(Files.layouts, m_form->layoutsList()->currentText(),
                                    m_form->tabSet()))
        m_tabCommandHandler->SpawnNewTabExecute();
    if (QFileInfo::exists(Files.launcher))
        m_form->launcher().load(Files.launcher);
    if (QFileInfo::exists(Files.toolbars))
        toolbarpositions::load(m_form, Files.toolbars);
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
    // An empty history leaves the file alone, so the old history returns at the next start.
    const QStringList filters = comboItems(m_form->filterBox());
    if (!filters.isEmpty())
        saveStep([&] { filterhistory::save(Files.filters, filters); });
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
    m_paneCommandHandler->FillGroupByMenu();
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
    trace::message(
        QStringLiteral("Topmost %1").arg(on ? QStringLiteral("on") : QStringLiteral("off")));
}

void TAppManager::RunUpdateCheck()
{
    // The update check fills this in.
}

void TAppManager::FocusBrowser(int index, bool force, bool noSync)
{
    TraceScope scope("TAppManager.FocusBrowser");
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
    m_statusInfo->Refresh(false, -1);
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
