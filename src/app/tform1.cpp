#include "app/tform1.h"

#include "app/tappmanager.h"
#include "app/vorlaapplication.h"
#include "base/trace.h"
#include "chrome/buttonimages.h"
#include "chrome/drivebar.h"
#include "chrome/launcherbar.h"
#include "chrome/taboutdialog.h"
#include "chrome/toolbarpositions.h"
#include "chrome/toolbarset.h"
#include "chrome/ttrayicon.h"
#include "chrome/windowplacement.h"
#include "customize/tactionlist.h"
#include "filter/filterbox.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/panecommandhandler.h"
#include "panes/pathbox.h"
#include "panes/viewmenus.h"
#include "shell/applications.h"
#include "shell/changenotifier.h"
#include "shell/filejobqueue.h"
#include "shell/fsname.h"
#include "shell/itemicon.h"
#include "shell/mountwatcher.h"
#include "status/tstatusinfo.h"
#include "tabs/tabcommandhandler.h"
#include "tabs/tdblclicktabcontrol.h"

#include "customize/tcustomizepreferences.h"
#include "customize/tcustomizesettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <malloc.h>
#include <utility>

namespace {

// The desktop entry this program installs (desktop/vorlafile.desktop).
constexpr char OwnDesktopEntry[] = "vorlafile.desktop";

// A box of names (layouts, favorites): editable, its items kept sorted by the window,
// no completion, never reached with Tab, and Enter adds nothing to its items.
QComboBox* makeBox(const char* name, int width, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFixedWidth(width);
    box->setProperty("Tag", 100); // the reference width of the width dialog
    return box;
}

// A toolbar button with its hint as tooltip; its picture comes from the image list
// (SetButtonImages).
QToolButton* makeButton(const char* name, QToolBar* bar, const QString& hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}

// A title on the menu bar toolbar: it opens its menu when pressed, and like the titles
// of a menu bar it shows no arrow for it.
class MenuTitle : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void initStyleOption(QStyleOptionToolButton* option) const override
    {
        QToolButton::initStyleOption(option);
        option->features &= ~QStyleOptionToolButton::HasMenu;
    }
};

QToolButton* addMenuTitle(QToolBar* bar, const char* name, const QString& text, QMenu* menu)
{
    auto* title = new MenuTitle(bar);
    title->setObjectName(QString::fromLatin1(name));
    title->setText(text);
    title->setAutoRaise(true);
    title->setPopupMode(QToolButton::InstantPopup);
    title->setMenu(menu);
    bar->addWidget(title);
    return title;
}

CaptionLabel* makeCaption(const char* name, const QString& text, QToolBar* bar)
{
    auto* label = new CaptionLabel(text, bar);
    label->setObjectName(QString::fromLatin1(name));
    bar->addWidget(label);
    return label;
}

} // namespace

TForm1::TForm1(UserMessages* messages) : m_messages(messages)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("vorlaFile"));
    setMinimumSize(400, 300);
    move(175, 174);
    resize(600, 450);

    m_mounts = new MountWatcher(this);
    createActions();
    buildTrayMenu();
    buildToolbars();
    buildPanes();
    connect(m_pathBox, &PathBox::PathChange, this, &TForm1::PathBoxPathChange);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("AppStatusBar"));
    setStatusBar(status);

    // Neither timer ticks on a clock: an idle program is not woken. The work timer trims
    // 2 s after the latest big work; the foreground timer updates once after changes.
    m_workTimer = new QTimer(this);
    m_workTimer->setSingleShot(true);
    m_workTimer->setInterval(2000);
    connect(m_workTimer, &QTimer::timeout, this, &TForm1::WorkTimerTimer);
    m_foregroundTimer = new QTimer(this);
    m_foregroundTimer->setSingleShot(true);
    m_foregroundTimer->setInterval(0);
    connect(m_foregroundTimer, &QTimer::timeout, this, &TForm1::ForegroundTimerTimer);
    // The window counts as in front for one sample period after it left: a click on
    // the tray icon takes the focus from it before the click is handled.
    m_foregroundLapse = new QTimer(this);
    m_foregroundLapse->setSingleShot(true);
    m_foregroundLapse->setInterval(100);
    connect(m_foregroundLapse, &QTimer::timeout, this, [this] {
        if (m_foregroundTimerRunning && m_appManager)
            m_appManager->TrayIcon().LastForeground = isActiveWindow();
    });
    // What the foreground buttons show changes with these.
    connect(m_pathBox, &PathBox::PathChange, this, &TForm1::requestForegroundUpdate);
    for (QComboBox* box : {m_favoritesList, m_layoutsList}) {
        connect(box, &QComboBox::editTextChanged, this, &TForm1::requestForegroundUpdate);
        connect(box->model(), &QAbstractItemModel::rowsInserted, this,
                &TForm1::requestForegroundUpdate);
        connect(box->model(), &QAbstractItemModel::rowsRemoved, this,
                &TForm1::requestForegroundUpdate);
        connect(box->model(), &QAbstractItemModel::modelReset, this,
                &TForm1::requestForegroundUpdate);
        connect(box->model(), &QAbstractItemModel::dataChanged, this,
                &TForm1::requestForegroundUpdate);
    }
    for (BrowserPane* pane : {m_browser1, m_browser2}) {
        connect(pane, &BrowserPane::RootRebuild, this, &TForm1::requestForegroundUpdate);
        connect(pane, &BrowserPane::BrowseFailed, this, &TForm1::requestForegroundUpdate);
        connect(pane, &BrowserPane::EnumFinished, this, &TForm1::requestTrim);
    }
    m_firstTimeTimer = new QTimer(this);
    m_firstTimeTimer->setInterval(50);
    connect(m_firstTimeTimer, &QTimer::timeout, this, &TForm1::FirstTimeTimerTimer);

    // The session manager asks before it ends the session; whatever the program
    // is then doing, the state of the run is written.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::SessionCommitData);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_finalSaveDone || !m_running || !m_appManager)
            return;
        m_appManager->SetQuietSaveErrors(true);
        m_appManager->StopTimers();
        m_appManager->SaveAll();
        m_finalSaveDone = true;
    });

    setWorkTimerRunning(true); // runs from the window's creation
    FormCreate();
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::FormDestroy()
{
    // The manager and the single instances go before the controls they point to.
    if (m_appManager)
        m_appManager->ReleaseAll();
    m_appManager.reset();
}

void TForm1::buildMainMenu()
{
    QToolBar* bar = m_toolbars->ToolbarByTag(1);
    // A menu title that takes no Alt key of its own: the commands' shortcuts (Alt+F
    // makes a new folder) come first, as they do in the menus of this program.
    auto* file = new QMenu(this);
    file->setObjectName(QStringLiteral("FileMenu"));
    addMenuTitle(bar, "FileMenuTitle", QStringLiteral("文件(&F)"), file)
        ->setShortcut(QKeySequence());
    auto addItem = [file](const char* name, const QString& caption) {
        QAction* item = file->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    connect(addItem("HotKeysMenuItem", QStringLiteral("热键(&K)...")), &QAction::triggered, this,
            &TForm1::HotKeysMenuItemClick);
    connect(addItem("SettingsMenuItem", QStringLiteral("设置(&S)...")), &QAction::triggered, this,
            &TForm1::SettingsMenuItemClick);
    connect(addItem("PreferencesMenuItem", QStringLiteral("默认(&D)...")), &QAction::triggered,
            this, &TForm1::PreferencesMenuItemClick);
    connect(addItem("ExitItem", QStringLiteral("退出(&E)")), &QAction::triggered, this,
            &TForm1::ApplicationCloseExecute);

    // Alt+T and Alt+H open these, unless a command has that key (commands come first).
    addMenuTitle(bar, "ToolbarsMenuTitle", m_toolbars->toolbarsMenu()->title(),
                 m_toolbars->toolbarsMenu());
    auto* help = new QMenu(this);
    help->setObjectName(QStringLiteral("HelpMenu"));
    addMenuTitle(bar, "HelpMenuTitle", QStringLiteral("帮助(&H)"), help);
    QAction* about = help->addAction(QStringLiteral("关于(&A)..."));
    about->setObjectName(QStringLiteral("AboutMenuItem"));
    connect(about, &QAction::triggered, this, &TForm1::AboutMenuItemClick);
}

void TForm1::buildTrayMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("TrayMenu"));
    auto addItem = [this](const char* name, const QString& caption) {
        QAction* item = m_trayMenu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    m_trayMinimize = addItem("TrayMinimize", QStringLiteral("最小化"));
    // The key works in the window too, while the item shows.
    m_trayMinimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_trayMinimize->setShortcutContext(Qt::WindowShortcut);
    addAction(m_trayMinimize);
    connect(m_trayMinimize, &QAction::triggered, this, &TForm1::MinimizeToTrayExecute);
    m_trayRestore = addItem("TrayRestore", QStringLiteral("还原"));
    connect(m_trayRestore, &QAction::triggered, this, &TForm1::RestoreFromTrayExecute);
    connect(addItem("TrayClose", QStringLiteral("退出")), &QAction::triggered, this,
            &TForm1::ApplicationCloseExecute);
    connect(m_trayMenu, &QMenu::aboutToShow, this, [this] {
        QStringList shown;
        for (QAction* item : m_trayMenu->actions())
            if (item->isVisible())
                shown << item->text();
        trace::message(QStringLiteral("Tray menu: %1").arg(shown.join(u' ')));
    });
}

void TForm1::buildToolbars()
{
    m_toolbars = new ToolbarSet(this);
    connect(m_toolbars, &ToolbarSet::toolbarsToggled, this, [this] {
        if (m_appManager)
            m_appManager->UpdateSideToolbars();
    });
    connect(m_toolbars, &ToolbarSet::contextRequested, this, [this](int tag) {
        if (m_appManager)
            m_appManager->SetResizeToolbarTag(tag);
    });
    connect(m_toolbars, &ToolbarSet::resizeRequested, this, &TForm1::ResizePathToolbarClick);
    buildMainMenu();
    auto hint = [this](const char* command) {
        return m_actions->find(QString::fromLatin1(command))->hint();
    };
    auto runs = [this](QToolButton* button, const char* command) {
        TAction* action = m_actions->find(QString::fromLatin1(command));
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
    };

    QToolBar* filter = m_toolbars->ToolbarByTag(2);
    makeCaption("FilterToolbarCaption", QStringLiteral("过滤:"), filter);
    m_filterBox = new FilterBox(filter);
    m_filterBox->setFixedWidth(100);
    m_filterBox->setProperty("Tag", 100);
    filter->addWidget(m_filterBox);
    m_applyFilterButton =
        makeButton("ApplyFilterBitBtn", filter, QStringLiteral("应用过滤编辑框中输入的过滤条件."));

    QToolBar* path = m_toolbars->ToolbarByTag(3);
    CaptionLabel* pathCaption = makeCaption("PathToolbarCaption", QStringLiteral("地址:"), path);
    pathCaption->setToolTip(path->windowTitle());
    m_pathBox = new PathBox(path);
    m_pathBox->setFixedWidth(285);
    m_pathBox->setProperty("Tag", 200);
    path->addWidget(m_pathBox);
    // A press on the path toolbar names it for the width dialog.
    path->installEventFilter(this);

    QToolBar* buttons = m_toolbars->ToolbarByTag(4);
    runs(makeButton("upDirBitBtn", buttons, hint("UpDirectory")), "UpDirectory");
    runs(makeButton("goBackBitBtn", buttons, hint("HistoryBack")), "HistoryBack");
    runs(makeButton("goForwardBitBtn", buttons, hint("HistoryForward")), "HistoryForward");
    runs(makeButton("spawnNewBitBtn", buttons, hint("SpawnNewTab")), "SpawnNewTab");
    QToolButton* view = makeButton("ViewBitBtn", buttons, hint("CycleView"));
    runs(view, "CycleView");
    // A right click shows the view menu with the active pane's view checked.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint at) {
        PaneCommandHandler& handler = m_appManager->paneCommandHandler();
        handler.ViewBitBtnContextPopup();
        handler.menus()->ViewPopup->popup(view->mapToGlobal(at));
    });

    QToolBar* favorites = m_toolbars->ToolbarByTag(5);
    runs(makeButton("SaveFavoritesBitBtn", favorites, hint("AddToFavorites")), "AddToFavorites");
    m_favoritesList = makeBox("FavoritesList", 100, favorites);
    favorites->addWidget(m_favoritesList);
    runs(makeButton("DeleteFavoriteBitBtn", favorites, hint("DeleteFavorite")), "DeleteFavorite");

    QToolBar* layouts = m_toolbars->ToolbarByTag(6);
    runs(makeButton("SaveLayoutsBitBtn", layouts, hint("SaveLayout")), "SaveLayout");
    m_layoutsList = makeBox("LayoutsList", 100, layouts);
    layouts->addWidget(m_layoutsList);
    runs(makeButton("DeleteLayoutBitBtn", layouts, hint("DeleteLayout")), "DeleteLayout");
    for (QComboBox* box : {m_favoritesList, m_layoutsList}) {
        const bool isLayouts = box == m_layoutsList;
        connect(box, &QComboBox::activated, this,
                [this, isLayouts] { isLayouts ? LayoutsListSelect() : FavoritesListSelect(); });
        // Enter on a typed name chooses it; it adds nothing to the items.
        connect(box->lineEdit(), &QLineEdit::returnPressed, this,
                [this, isLayouts] { isLayouts ? LayoutsListSelect() : FavoritesListSelect(); });
    }
    buildSideBars();
    m_toolbars->addCloseButtons();
}

void TForm1::buildSideBars()
{
    QToolBar* drivesToolbar = m_toolbars->ToolbarByTag(7);
    m_drives = new DriveBar(m_mounts, drivesToolbar);
    drivesToolbar->addWidget(m_drives);
    connect(m_drives, &DriveBar::placeChosen, this, &TForm1::openPlace);
    connect(m_drives, &DriveBar::placeChosenInNewTab, this, &TForm1::openInNewTab);
    connect(m_drives, &DriveBar::buttonsChanged, this,
            [this, drivesToolbar] { ToolbarDockChanged(drivesToolbar); });

    QToolBar* launcherToolbar = m_toolbars->ToolbarByTag(8);
    m_launcherBar = new LauncherBar(launcherToolbar);
    launcherToolbar->addWidget(m_launcherBar);
    connect(m_launcherBar, &LauncherBar::folderChosen, this, &TForm1::openPlace);
    connect(m_launcherBar, &LauncherBar::folderChosenInNewTab, this, &TForm1::openInNewTab);
    connect(m_launcherBar, &LauncherBar::userMessage, this, &TForm1::showUserMessage);
    connect(m_launcherBar, &LauncherBar::filesDroppedOnFolder, this, &TForm1::copyIntoFolder);
    connect(m_launcherBar, &LauncherBar::LauncherCreateButtons, this, [this, launcherToolbar] {
        if (isVisible())
            ToolbarDockChanged(launcherToolbar);
    });
    connect(m_launcherBar, &LauncherBar::buttonDeleted, this, [this] {
        if (m_appManager)
            m_appManager->UpdateSideToolbars();
    });
    // A move to a dock of the other direction; moves between the two top rows or from
    // left to right change nothing that the bars show.
    for (QToolBar* bar : {drivesToolbar, launcherToolbar})
        connect(bar, &QToolBar::orientationChanged, this, [this, bar] { ToolbarDockChanged(bar); });
}

void TForm1::ToolbarDockChanged(QToolBar* bar)
{
    if (!m_appManager || m_appManager->IsStarting() || !bar)
        return;
    const int tag = bar->property("Tag").toInt();
    if (tag != 7 && tag != 8)
        return;
    // A toolbar stands upright on the side docks only (the window may still be moving
    // it between its areas when it tells its new orientation).
    const bool side = bar->orientation() == Qt::Vertical;
    if (tag == 7)
        m_drives->setSideLayout(side);
    else
        m_launcherBar->setSideLayout(side);
    trace::message(
        QStringLiteral("Dock changed: %1 %2")
            .arg(bar->objectName(), side ? QStringLiteral("side") : QStringLiteral("row")));
    // Where the first button went, once the window has laid the toolbar out.
    if (isVisible())
        QTimer::singleShot(
            0, this, [this, tag] { tracePlaces({tag == 7 ? "DriveButton" : "LaunchButton"}); });
}

void TForm1::openPlace(const ShellFolder& folder)
{
    if (!folder.isValid())
        return;
    if (folder.kind() == ShellFolder::Kind::FileSystem) {
        const DesktopApplication handler =
            applications::defaultFor(QStringLiteral("inode/directory"));
        if (!handler.id.isEmpty() && handler.id != QLatin1String(OwnDesktopEntry)) {
            trace::message(
                QStringLiteral("Open with %1: %2").arg(handler.id, folder.parsingName()));
            const QString error = applications::open(handler.id, {folder.path()});
            if (error.isEmpty())
                return;
            // The place is still opened, here.
            trace::error(error);
        }
    }
    openInNewTab(folder);
}

void TForm1::openInNewTab(const ShellFolder& folder)
{
    if (!folder.isValid())
        return;
    trace::message(QStringLiteral("New tab: %1").arg(folder.parsingName()));
    m_tabSet->AddTab(folder);
    m_tabSet->ActivateTab(m_tabSet->Count() - 1);
}

void TForm1::copyIntoFolder(const QList<QByteArray>& files, const QByteArray& folder, bool move)
{
    if (!m_launcherJobs)
        m_launcherJobs = new FileJobQueue(FileJobSettings::system(), this);
    FileJob* job = move ? m_launcherJobs->move(files, folder) : m_launcherJobs->copy(files, folder);
    if (!job)
        return;
    // No one is asked about names that exist: those items are skipped, and told.
    connect(job, &FileJob::finished, this, [this, job, move](const JobResult& result) {
        QStringList problems;
        for (const ItemResult& item : result.items)
            if (item.outcome == ItemResult::Outcome::Failed)
                problems << item.message;
        const qsizetype skipped = result.count(ItemResult::Outcome::Skipped);
        if (skipped > 0)
            problems << QStringLiteral("%1 个项目在目标文件夹中已存在，没有%2。")
                            .arg(skipped)
                            .arg(move ? QStringLiteral("移动") : QStringLiteral("复制"));
        trace::message(QStringLiteral("Launcher drop into %1: %2 done")
                           .arg(fsname::displayBytes(job->destination()))
                           .arg(result.count(ItemResult::Outcome::Done)));
        // Not while the job is telling its end.
        QTimer::singleShot(0, m_launcherJobs,
                           [queue = m_launcherJobs] { queue->removeFinished(); });
        if (!problems.isEmpty())
            showUserMessage(problems.join(QLatin1Char('\n')));
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_appManager
        && watched == m_toolbars->ToolbarByTag(3))
        m_appManager->SetResizeToolbarTag(3);
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::buildPanes()
{
    auto* appFrame = new QWidget(this);
    appFrame->setObjectName(QStringLiteral("AppFrame"));
    auto* frameLayout = new QHBoxLayout(appFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_tabSet = new TDblClickTabControl(appFrame);
    frameLayout->addWidget(m_tabSet);
    setCentralWidget(appFrame);

    auto* clientLayout = new QHBoxLayout(m_tabSet->clientArea());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    m_split = new QSplitter(Qt::Horizontal, m_tabSet->clientArea());
    m_split->setObjectName(QStringLiteral("Split"));
    m_split->setChildrenCollapsible(false);
    m_split->setOpaqueResize(false); // the new position shows as a pattern while dragging
    clientLayout->addWidget(m_split);

    m_leftFrame = new QWidget(m_split);
    m_leftFrame->setObjectName(QStringLiteral("LeftFrame"));
    m_rightFrame = new QWidget(m_split);
    m_rightFrame->setObjectName(QStringLiteral("RightFrame"));
    for (QWidget* frame : {m_leftFrame, m_rightFrame}) {
        frame->setMinimumWidth(50);
        auto* l = new QHBoxLayout(frame);
        l->setContentsMargins(0, 0, 0, 0);
    }
    m_browser1 = new BrowserPane(Pane::One, m_leftFrame);
    m_leftFrame->layout()->addWidget(m_browser1);
    m_browser2 = new BrowserPane(Pane::Two, m_rightFrame);
    m_rightFrame->layout()->addWidget(m_browser2);
    for (BrowserPane* pane : {m_browser1, m_browser2}) {
        // A press makes the pane active before the pane itself handles it.
        connect(pane, &BrowserPane::MouseDown, this,
                [this, pane](Qt::MouseButton button, const QPoint& at) {
                    BrowserMouseDown(pane, button, at);
                });
        connect(pane, &BrowserPane::ItemMouseDown, this,
                [this, pane](const QModelIndex& item, Qt::MouseButton button) {
                    BrowserItemMouseDown(pane, item, button);
                });
        connect(pane, &BrowserPane::MouseUp, this,
                [this, pane](Qt::MouseButton button, const QPoint& at) {
                    BrowserMouseUp(pane, button, at);
                });
        connect(pane, &BrowserPane::DblClick, this,
                [this, pane](Qt::MouseButton button, bool* handled) {
                    BrowserDblClick(pane, button, handled);
                });
        connect(pane, &BrowserPane::KeyAction, this,
                [this, pane](int key, Qt::KeyboardModifiers modifiers, bool* handled) {
                    BrowserKeyAction(pane, key, modifiers, handled);
                });
        connect(pane, &BrowserPane::OLEDragEnter, this,
                [this, pane] { Browser1OLEDragEnter(pane); });
        connect(pane, &BrowserPane::OLEDragEnd, this, [this, pane] { Browser1OLEDragEnd(pane); });
        connect(pane, &BrowserPane::RootRebuild, this, [this, pane] { BrowserRootRebuild(pane); });
        connect(pane, &BrowserPane::EnumFinished, this,
                [this, pane] { BrowserEnumFinished(pane); });
        connect(pane, &BrowserPane::ItemSelectionsChanged, this,
                [this, pane] { BrowserItemSelectionsChanged(pane); });
        connect(pane, &BrowserPane::ShellNotify, this, [this, pane] { BrowserShellNotify(pane); });
        // The count text tells the groups.
        connect(pane, &BrowserPane::GroupingChanged, this,
                [this, pane] { BrowserShellNotify(pane); });
        connect(pane, &BrowserPane::userMessage, this, &TForm1::showUserMessage);
    }
    m_split->addWidget(m_leftFrame);
    m_split->addWidget(m_rightFrame);
    // The left pane takes every change of the window's width; the right keeps its own.
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    connect(m_split, &QSplitter::splitterMoved, this, [this] {
        if (m_rightFrame->isVisible())
            m_rightWidth = m_rightFrame->width();
    });
}

void TForm1::layOutRightFrame()
{
    const int total = m_split->width() - m_split->handleWidth();
    if (total <= 0 || !m_rightFrame->isVisible())
        return;
    const int right = qBound(50, m_rightWidth, qMax(50, total - 50));
    m_split->setSizes({total - right, right});
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layOutRightFrame();
}

void TForm1::FormCreate()
{
    m_appManager = std::make_unique<TAppManager>(this);
    m_appManager->Start();
    connect(&m_appManager->activePane(), &ActivePane::changed, this,
            &TForm1::requestForegroundUpdate);
    m_appManager->TrayIcon().setMenu(m_trayMenu, m_trayMinimize, m_trayRestore);
    if (!m_appManager->VorlaSettings().GetValue(SettingKey::OneInstance)
        || m_appManager->LimitInstances()) {
        // The first tick comes as soon as the event loop runs: the window shows in it,
        // and nothing is gained by waiting a whole interval for it.
        m_firstTimeTimer->start(0);
        return;
    }
    // Another copy runs: this one ends without showing anything or saving (the loop
    // that takes the request has not started yet).
    m_otherCopyRuns = true;
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void TForm1::FirstTimeTimerTimer()
{
    TraceScope scope("FirstTimeTimerTimer");
    m_running = true;
    TAppManager& manager = *m_appManager;
    manager.VorlaSettings().Apply();
    manager.VorlaPrefs().Apply();
    manager.StartTimers();
    m_firstTimeTimer->stop();
    manager.FocusBrowser(manager.activePane().ActiveIndex(), true, true);
    // Folders asked for by another program are shown even when the window would start
    // in the tray: whoever asked wants to see them.
    const FolderRequest asked = std::exchange(m_startFolders, {});
    if (manager.VorlaSettings().GetValue(SettingKey::StartMinimized) && asked.folders.isEmpty())
        manager.TrayIcon().HideToTray();
    else
        manager.TrayIcon().ShowFromTray();
    // A window that went to the tray draws no frame; one that shows and is never
    // exposed (another window covers it whole) does not hold back the rest for long.
    QTimer::singleShot(isVisible() ? 1000 : 0, this, &TForm1::runAfterFirstFrame);
    QTimer::singleShot(0, this, &TForm1::layOutRightFrame);
    // Where the boxes and buttons of the toolbars ended up, for whoever reads the trace.
    QTimer::singleShot(0, this, [this] {
        tracePlaces({"LayoutsList", "SaveLayoutsBitBtn", "FavoritesList", "SaveFavoritesBitBtn",
                     "PathBox", "FilterBox"});
    });
    if (!asked.folders.isEmpty() || !asked.unusable.isEmpty())
        QTimer::singleShot(0, this, [this, asked] { openFolders(asked); });
    if (FolderRequest items = std::exchange(m_startProperties, {});
        !items.folders.isEmpty() || !items.unusable.isEmpty())
        QTimer::singleShot(0, this, [this, items] { ShowItemProperties(items); });
}

void TForm1::afterFirstFrame(std::function<void()> step)
{
    if (m_firstFrameDone)
        QTimer::singleShot(0, this, std::move(step));
    else
        m_afterFirstFrame.append(std::move(step));
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // On the next turn of the event loop: the frame is on the screen by then.
    if (!m_firstFrameDone && m_running)
        QTimer::singleShot(0, this, &TForm1::runAfterFirstFrame);
}

void TForm1::runAfterFirstFrame()
{
    if (m_firstFrameDone)
        return;
    TraceScope scope("TForm1.afterFirstFrame");
    m_firstFrameDone = true;
    for (const std::function<void()>& step : std::exchange(m_afterFirstFrame, {}))
        step();
}

void TForm1::ShowFolders(const FolderRequest& request)
{
    if (!m_running) {
        m_startFolders.folders += request.folders;
        m_startFolders.unusable += request.unusable;
        return;
    }
    openFolders(request);
}

void TForm1::ShowItemProperties(const FolderRequest& request)
{
    if (!m_running) {
        m_startProperties.folders += request.folders;
        m_startProperties.unusable += request.unusable;
        return;
    }
    TraceScope scope("ShowItemProperties");
    QList<QByteArray> paths;
    for (const FolderToShow& f : request.folders) {
        const QByteArray folder = f.folder.path();
        for (const QByteArray& name : f.select)
            paths << (folder.endsWith('/') ? folder + name : folder + '/' + name);
    }
    if (!paths.isEmpty()) {
        m_appManager->TrayIcon().ShowFromTray();
        m_appManager->fileOperations().showProperties(paths);
    }
    if (!request.unusable.isEmpty())
        showUserMessage(QStringLiteral("无法打开以下位置：\n%1").arg(request.unusable.join(u'\n')));
}

void TForm1::openFolders(const FolderRequest& request)
{
    TraceScope scope("ShowFolders");
    if (!request.folders.isEmpty()) {
        for (const FolderToShow& f : request.folders)
            m_tabSet->AddTab(f.folder);
        // The tab drives the active pane: its folder is being listed once this returns.
        m_tabSet->ActivateTab(m_tabSet->Count() - 1, false);
        if (const QList<QByteArray>& names = request.folders.last().select; !names.isEmpty())
            browser(m_appManager->activePane().ActiveIndex())->selectWhenListed(names);
        m_appManager->TrayIcon().ShowFromTray();
    }
    if (!request.unusable.isEmpty()) {
        trace::message(QStringLiteral("Cannot open: %1").arg(request.unusable.join(u' ')));
        showUserMessage(QStringLiteral("无法打开以下位置：\n%1").arg(request.unusable.join(u'\n')));
    }
}

void TForm1::tracePlaces(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (auto* widget = findChild<QWidget*>(QString::fromLatin1(name));
            widget && widget->isVisible()) {
            const QPoint centre = widget->mapTo(this, widget->rect().center());
            trace::message(QStringLiteral("Place %1 %2 %3")
                               .arg(QString::fromLatin1(name))
                               .arg(centre.x())
                               .arg(centre.y()));
        }
}

void TForm1::BrowserRootRebuild(BrowserPane* sender)
{
    // Each pane's watch follows its own folder: a pane that rebuilt while inactive
    // (shown hidden files, say) would otherwise keep watching nothing or the old folder.
    if (!m_appManager || !m_appManager->notifier())
        return;
    try {
        m_appManager->notifier()->watchFolder(paneNumber(sender->tag()), sender->rootFolder());
    } catch (const std::exception& e) {
        trace::error(QString::fromUtf8(e.what()));
    }
}

namespace {

bool isActive(const TAppManager* manager, const BrowserPane* pane)
{
    return manager && manager->activePane().ActiveIndex() == pane->tag();
}

} // namespace

void TForm1::BrowserEnumFinished(BrowserPane* sender)
{
    if (isActive(m_appManager.get(), sender))
        m_appManager->StatusInfo().Refresh(false, -1);
}

void TForm1::BrowserItemSelectionsChanged(BrowserPane* sender)
{
    if (isActive(m_appManager.get(), sender))
        m_appManager->StatusInfo().Refresh(true, -1);
}

void TForm1::BrowserShellNotify(BrowserPane* sender)
{
    if (isActive(m_appManager.get(), sender))
        m_appManager->StatusInfo().Refresh(false, paneNumber(sender->tag()));
}

void TForm1::SpTBXLabelItem2Click()
{
    PastePathToClipboardExecute();
}

void TForm1::PathBoxPathChange()
{
    // The current tab follows the folder the path box (the active pane) now shows.
    const ShellFolder folder = m_pathBox->currentFolder();
    m_tabSet->ChangeCurrentTab(folder);
    m_tabSet->SetPIDL(m_tabSet->TabIndex(), folder.idList());
}

Pane TForm1::InactiveIndex() const
{
    return m_appManager->activePane().InactiveIndex();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && m_foregroundTimerRunning && m_appManager) {
        if (isActiveWindow()) {
            m_foregroundLapse->stop();
            m_appManager->TrayIcon().LastForeground = true;
        } else if (!m_foregroundLapse->isActive()) {
            m_foregroundLapse->start();
        }
    }
    if (event->type() != QEvent::WindowStateChange || !m_appManager || !m_running)
        return;
    const bool wasMinimized =
        static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    // Minimizing by any means hides the window to the tray; after the event, since the
    // window state is still being changed.
    if (isMinimized() && !wasMinimized)
        QTimer::singleShot(0, this, [this] {
            if (isMinimized() && m_appManager)
                m_appManager->TrayIcon().windowMinimized();
        });
    else if (!isMinimized() && wasMinimized)
        m_appManager->TrayIcon().windowRestored();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

bool TForm1::FormCloseQuery()
{
    // Where there is no tray, hiding to it would leave no way back: closing closes.
    TTrayIcon& tray = m_appManager->TrayIcon();
    if (!m_terminating && m_appManager->VorlaSettings().GetValue(SettingKey::CloseToTray)
        && tray.available()) {
        tray.HideToTray();
        return false;
    }
    if (!m_terminating && !ConfirmCancelJobs())
        return false;
    m_appManager->StopTimers();
    m_appManager->SaveAll();
    return true;
}

bool TForm1::ConfirmCancelJobs()
{
    FileJobQueue& jobs = m_appManager->fileJobs();
    if (!jobs.isBusy())
        return true;
    const qsizetype running = std::count_if(jobs.jobs().cbegin(), jobs.jobs().cend(),
                                            [](const FileJob* job) { return !job->isFinished(); });
    QMessageBox box(QMessageBox::Question, QStringLiteral("vorlaFile 2"),
                    QStringLiteral("还有 %1 个文件操作没有完成。\n要取消它们并退出吗？"
                                   "已完成的部分保留，未完成的文件不会留下。")
                        .arg(running),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    trace::message(QStringLiteral("Question: %1 file jobs running").arg(running));
    if (box.exec() != QMessageBox::Yes)
        return false;
    jobs.cancelAll();
    return true;
}

void TForm1::FormClose()
{
    m_appManager->SaveAll();
    m_finalSaveDone = true;
    // exit() ends the event loops without asking the windows again.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void TForm1::ApplicationCloseExecute()
{
    if (!ConfirmCancelJobs())
        return;
    m_appManager->StopTimers();
    m_appManager->SaveAll();
    m_finalSaveDone = true;
    QCoreApplication::exit(0);
}

void TForm1::CloseForTermination()
{
    if (!m_running) {
        // Nothing has changed yet, and a copy that the single-instance limit refused
        // must not write over the files of the copy that runs.
        m_finalSaveDone = true;
        QCoreApplication::exit(0);
        return;
    }
    m_terminating = true;
    m_appManager->SetQuietSaveErrors(true);
    close();
}

void TForm1::SessionCommitData()
{
    if (!m_running)
        return;
    m_terminating = true;
    m_appManager->SetQuietSaveErrors(true);
    m_appManager->SaveAll();
}

void TForm1::setWorkTimerRunning(bool on)
{
    m_workTimerRunning = on;
    if (!on)
        m_workTimer->stop();
}

void TForm1::requestTrim()
{
    if (m_workTimerRunning)
        m_workTimer->start();
}

void TForm1::setForegroundTimerRunning(bool on)
{
    m_foregroundTimerRunning = on;
    if (on) {
        requestForegroundUpdate();
    } else {
        m_foregroundTimer->stop();
        m_foregroundLapse->stop();
    }
}

void TForm1::requestForegroundUpdate()
{
    if (m_foregroundTimerRunning && !m_foregroundTimer->isActive())
        m_foregroundTimer->start();
}

void TForm1::WorkTimerTimer()
{
    // Hands freed memory back to the system; a failure changes nothing.
    malloc_trim(0);
}

void TForm1::ForegroundTimerTimer()
{
    // Within a sample period after the window left the front it still counts as in front.
    if (!m_foregroundLapse->isActive())
        m_appManager->TrayIcon().LastForeground = isActiveWindow();
    if (!m_foregroundButtonsFound) {
        // Looked up once: the toolbars are built with the window.
        for (int i = 0; i < ForegroundButtonCount; ++i)
            m_foregroundButtons[i] =
                findChild<QAbstractButton*>(QString::fromLatin1(ForegroundButtonNames[i]));
        m_foregroundButtonsFound = true;
    }
    auto setEnabled = [this](int which, bool on) {
        if (QAbstractButton* button = m_foregroundButtons[which])
            button->setEnabled(on);
    };
    // A name typed in another letter case still names the item.
    auto namesItem = [](const QComboBox* box) {
        return box->findText(box->currentText(), Qt::MatchFixedString) >= 0;
    };
    const ShellHistory& history = m_pathBox->History();
    setEnabled(0, history.CanGoBack());
    setEnabled(1, history.CanGoForward());
    const BrowserPane* active = browser(m_appManager->activePane().ActiveIndex());
    setEnabled(2, !active->rootFolder().isRoot());
    setEnabled(3, namesItem(m_favoritesList));
    setEnabled(4, namesItem(m_layoutsList));
}

void TForm1::SettingsMenuItemClick()
{
    TVorlaSettings& settings = m_appManager->VorlaSettings();
    TCustomizeSettings dialog(this);
    dialog.FillList(&settings);
    if (settings.GetValue(SettingKey::AlwaysOnTop))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.exec();
}

void TForm1::AboutMenuItemClick()
{
    TAboutDialog dialog(this);
    if (m_appManager->VorlaSettings().GetValue(SettingKey::AlwaysOnTop))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.exec();
}

void TForm1::PreferencesMenuItemClick()
{
    QStringList layouts;
    for (int i = 0; i < m_layoutsList->count(); ++i)
        layouts << m_layoutsList->itemText(i);
    TCustomizePreferences dialog(this, layouts, m_tabSet);
    dialog.Init(&m_appManager->VorlaPrefs());
    if (m_appManager->VorlaSettings().GetValue(SettingKey::AlwaysOnTop))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.exec();
}

// ---- settings host ------------------------------------------------------

int TForm1::windowValue(WindowValue which) const
{
    // A maximized or full-screen window keeps the geometry it returns to: that is the
    // one to start with next time.
    QRect window(pos(), size());
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        const QRect normal = normalGeometry();
        if (normal.isValid())
            window = QRect(normal.topLeft() - (geometry().topLeft() - pos()), normal.size());
    }
    switch (which) {
    case WindowValue::Left:
        return window.x();
    case WindowValue::Top:
        return window.y();
    case WindowValue::Width:
        return window.width();
    case WindowValue::Height:
        return window.height();
    case WindowValue::Splitter:
        return m_rightWidth;
    case WindowValue::PathToolbar:
        return m_pathBox->minimumWidth();
    case WindowValue::FilterBar:
        return m_filterBox->minimumWidth();
    case WindowValue::LayoutsBar:
        return m_layoutsList->minimumWidth();
    case WindowValue::FavoritesBar:
        return m_favoritesList->minimumWidth();
    case WindowValue::FontSize1:
        return m_browser1->fontSize();
    case WindowValue::FontSize2:
        return m_browser2->fontSize();
    }
    return 0;
}

void TForm1::setWindowValue(WindowValue which, int value)
{
    switch (which) {
    case WindowValue::Left:
    case WindowValue::Top:
    case WindowValue::Width:
    case WindowValue::Height:
        // The window's place and size are only taken together, once the load is complete
        // (windowValuesLoaded).
        if (!m_storedGeometry)
            m_storedGeometry = std::array<int, 4>{x(), y(), width(), height()};
        (*m_storedGeometry)[size_t(which) - size_t(WindowValue::Left)] = value;
        break;
    // Widths below a sensible floor would make a box or pane vanish for good.
    case WindowValue::Splitter:
        m_rightWidth = qMax(50, value);
        layOutRightFrame();
        break;
    case WindowValue::PathToolbar:
        m_pathBox->setFixedWidth(qMax(20, value));
        break;
    case WindowValue::FilterBar:
        m_filterBox->setFixedWidth(qMax(20, value));
        break;
    case WindowValue::LayoutsBar:
        m_layoutsList->setFixedWidth(qMax(20, value));
        break;
    case WindowValue::FavoritesBar:
        m_favoritesList->setFixedWidth(qMax(20, value));
        break;
    case WindowValue::FontSize1:
        m_browser1->setFontSize(value);
        break;
    case WindowValue::FontSize2:
        m_browser2->setFontSize(value);
        break;
    }
}

void TForm1::windowValuesLoaded()
{
    if (!m_storedGeometry)
        return;
    QList<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    const std::array<int, 4> stored = *m_storedGeometry;
    const QRect placed = windowplacement::placeOnScreens(stored[0], stored[1], stored[2], stored[3],
                                                         areas, minimumSize());
    m_storedGeometry.reset();
    move(placed.topLeft());
    resize(placed.size());
}

void TForm1::applyShowLongPaths(bool on)
{
    m_tabSet->SetShowLongPathsForce(on);
    if (auto* command = findChild<QAction*>(QStringLiteral("ShowLongPaths"))) {
        command->setCheckable(true);
        command->setChecked(on);
    }
    m_pathBox->setShowLongPaths(on);
}

void TForm1::applyDualPanes(bool on)
{
    m_rightFrame->setVisible(on);
    if (on)
        layOutRightFrame();
    // The pane that goes out of sight gives the active role to the one that stays.
    else if (m_appManager && m_appManager->activePane().ActiveIndex() == Pane::Two)
        m_appManager->FocusBrowser(Pane::One, false, false);
}

void TForm1::applyShowTaskBarButton(bool on)
{
    if (on)
        m_appManager->TrayIcon().ShowAppButton();
    else
        m_appManager->TrayIcon().HideAppButton();
}

void TForm1::applyShowHiddenFiles(bool on)
{
    m_browser1->setShowHiddenFiles(on);
    m_browser2->setShowHiddenFiles(on);
}

void TForm1::applyAlwaysOnTop(bool on)
{
    m_appManager->SetTopmost(on);
}

void TForm1::applyInactiveColor(int colour)
{
    browser(InactiveIndex())->setColorNumber(colour);
}

void TForm1::showUserMessage(const QString& text)
{
    if (m_messages)
        m_messages->showUserMessage(text);
    else
        showPlainMessage(text);
}

// ---- update check ---------------------------------------------------------

bool TForm1::askYesNo(const QString& text)
{
    trace::message(QStringLiteral("Question: %1").arg(text));
    // Without a parent: the main window is hidden while the question is open.
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(AppTitle), text,
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    if (m_appManager->VorlaSettings().GetValue(SettingKey::AlwaysOnTop))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const bool yes = box.exec() == QMessageBox::Yes;
    trace::message(yes ? QStringLiteral("Answer: Yes") : QStringLiteral("Answer: No"));
    return yes;
}

void TForm1::tell(const QString& text)
{
    trace::message(QStringLiteral("Told: %1").arg(text));
    showUserMessage(text);
}

void TForm1::hideWindow()
{
    hide();
}

void TForm1::showWindow()
{
    m_appManager->TrayIcon().ShowFromTray();
}

void TForm1::requestClose()
{
    TraceScope scope("TForm1.requestClose");
    // The updater replaces the program only once it has ended: the tray may not keep it.
    m_terminating = true;
    if (close())
        return;
    m_terminating = false;
    trace::error(QStringLiteral("The close for the update was refused"));
    showWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(AppTitle),
                    QStringLiteral("更新程序已经启动，但 vorlaFile 无法退出，更新程序不能替换它。"
                                   "请现在退出 vorlaFile（文件 → 退出），更新程序会继续更新。"),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
