/*
 * Builds the status bar's row of items and keeps their texts describing the active pane. Refresh
 * takes the counts and the selection from the pane and asks the figures reader for the folder's
 * total size and free space. The Build methods fill m_texts, and showTexts copies those texts onto
 * the labels. The reader answers later through driveSpaceRead and folderBytesRead, which take
 * figures only for m_figuresFolder while it is still the active pane's root. All of these share
 * m_figuresFolder, m_spaceKnown and m_bytesKnown, which are reset when the folder changes or the
 * reader is replaced.
 */
#include "status/tstatusinfo.h"

#include "base/trace.h"
#include "base/usermessage.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "shell/foldermodel.h"
#include "shell/foldersortmodel.h"
#include "status/commandprompt.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Takes a label that already exists, so one helper serves both QLabel and ClickLabel. Plain text
// format keeps a folder name that looks like markup from being rendered as rich text.
QLabel* makeLabel(const char* name, const QString& caption, QLabel* label, QWidget* parent)
{
    label->setParent(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    return label;
}

QFrame* makeSeparator(const char* name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

// The base handler runs first. clicked is emitted only for the left button released inside the
// label, so a press dragged off the label and let go elsewhere is no click.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TStatusInfo::TStatusInfo(QStatusBar* bar, const ActivePane& active, BrowserPane* pane1,
                         BrowserPane* pane2, UserMessages* messages)
    : m_active(active), m_panes{pane1, pane2}, m_messages(messages), m_bar(bar)
{
    // The items in their order on the bar; the spacer pushes the counts to the right.
    auto* items = new QWidget(bar);
    items->setObjectName(QStringLiteral("AppStatusItems"));
    QPalette p = items->palette();
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    items->setPalette(p);
    auto* row = new QHBoxLayout(items);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(4);

    m_freeSpaceLabel = makeLabel("SpTBXLabelItem3", QStringLiteral("1"), new QLabel, items);
    row->addWidget(m_freeSpaceLabel);
    row->addWidget(makeSeparator("SpTBXSeparatorItem1", items));

    auto* panel = new QWidget(items);
    panel->setObjectName(QStringLiteral("DosPromptPanel"));
    panel->setFixedSize(16, 19);
    m_dosPromptButton = new QToolButton(panel);
    m_dosPromptButton->setObjectName(QStringLiteral("DosPromptBitBtn"));
    m_dosPromptButton->setGeometry(0, 1, 16, 16);
    m_dosPromptButton->setAutoRaise(true);
    m_dosPromptButton->setIcon(QIcon::fromTheme(QStringLiteral("utilities-terminal")));
    m_dosPromptButton->setIconSize(QSize(16, 16));
    m_dosPromptButton->setToolTip(QStringLiteral("DOS 快速通道"));
    m_dosPromptButton->setAccessibleName(QStringLiteral("DOS 快速通道"));
    // NoFocus keeps a click on the button from taking keyboard focus away from the pane.
    m_dosPromptButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(panel);

    m_pathLabel = new ClickLabel;
    makeLabel("SpTBXLabelItem2", QStringLiteral("2"), m_pathLabel, items);
    m_pathLabel->setToolTip(QStringLiteral("点击复制到剪贴板"));
    m_pathLabel->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_pathLabel);
    row->addWidget(makeSeparator("SpTBXSeparatorItem", items));
    row->addStretch(1); // SpTBXRightAlignSpacerItem1

    m_countLabel = makeLabel("SpTBXLabelItem1", QStringLiteral("3"), new QLabel, items);
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_countLabel);
    // Stretch 1 gives the row the bar's spare width, which the spacer needs to push the counts to
    // the right edge.
    bar->addWidget(items, 1);

    // The prompt is a child of this object. Its failures reach m_messages through tellUser; its
    // starts go only to the trace log.
    m_commandPrompt = new CommandPrompt(this);
    connect(m_commandPrompt, &CommandPrompt::started, this,
            [](const QStringList& command, qint64 pid) {
                trace::message(QStringLiteral("Terminal started: %1 (pid %2)")
                                   .arg(command.join(QLatin1Char(' ')))
                                   .arg(pid));
            });
    connect(m_commandPrompt, &CommandPrompt::failed, this,
            [this](const QString& message) { tellUser(m_messages, message); });
    setFiguresReader(new StatusFiguresReader(this));
}

TStatusInfo::~TStatusInfo() = default;

// Deleting the old reader also drops its connections, so its late answers never reach the slots.
// Clearing m_figuresFolder and the known flags makes the next full Refresh start the figures
// afresh.
void TStatusInfo::setFiguresReader(StatusFiguresReader* reader)
{
    delete m_reader;
    m_reader = reader;
    // What the old reader found is not this one's to show.
    m_figuresFolder = ShellFolder();
    m_spaceKnown = false;
    m_bytesKnown = false;
    // Parenting makes this object own the reader, whether it was made in the constructor or handed
    // in by a test.
    m_reader->setParent(this);
    connect(m_reader, &StatusFiguresReader::driveSpaceRead, this, &TStatusInfo::driveSpaceRead);
    connect(m_reader, &StatusFiguresReader::folderBytesRead, this, &TStatusInfo::folderBytesRead);
}

// Any value but Pane::Two picks the first slot. The QPointer yields nullptr once that pane is
// destroyed.
BrowserPane* TStatusInfo::pane(Pane which) const
{
    return m_panes[which == Pane::Two ? 1 : 0];
}

BrowserPane* TStatusInfo::activePane() const
{
    return pane(m_active.ActiveIndex());
}

// paneIndex counts from 1: 1 and 2 name a pane, -1 the active one, and any other value is ignored.
// The asked pane is only checked for existence. For example, Refresh(false, 2) while pane one is
// active still rebuilds pane one's texts, provided pane two exists.
void TStatusInfo::Refresh(bool selectionOnly, int paneIndex)
{
    if (paneIndex != -1 && paneIndex != 1 && paneIndex != 2)
        return;
    const Pane which =
        paneIndex == -1 ? m_active.ActiveIndex() : (paneIndex == 2 ? Pane::Two : Pane::One);
    BrowserPane* active = activePane();
    if (!pane(which) || !active)
        return;
    // Whatever pane asked, the bar describes the active one: its path, counts and free
    // space always belong together.
    if (!selectionOnly) {
        const ShellFolder folder = active->rootFolder();
        // A new folder drops the old figures. Until the reader answers, the count shows 0 bytes
        // and a file-system folder's free-space label stays blank.
        if (!(folder == m_figuresFolder)) {
            m_figuresFolder = folder;
            m_spaceKnown = false;
            m_bytesKnown = false;
        }
        m_reader->request(folder);
        BuildCountText();
        BuildFreeSpaceText();
    }
    // The selection text is rebuilt on every call; the free-space and path labels change only on a
    // full refresh.
    BuildSelectionText();
    showTexts(!selectionOnly);
}

void TStatusInfo::BuildCountText()
{
    BrowserPane* active = activePane();
    const int count = active->folderModel()->itemCount();
    // -1 tells StatusTexts the pane is not grouped. Folder bytes count as 0 until folderBytesRead
    // has delivered them.
    const int groups = active->isGrouped() ? active->groupCount() : -1;
    m_texts.buildCountText(count, m_bytesKnown ? m_folderBytes : 0, groups);
}

void TStatusInfo::BuildFreeSpaceText()
{
    const ShellFolder folder = activePane()->rootFolder();
    // A virtual folder gets an empty drive, which StatusTexts turns into its ready text rather
    // than a free-space figure.
    if (folder.kind() != ShellFolder::Kind::FileSystem) {
        m_texts.buildFreeSpaceText(QString(), -1);
        return;
    }
    if (!m_spaceKnown) {
        // Filled in when the reader has the figure; until then nothing is claimed.
        m_texts.buildFreeSpaceText(QString(), -1);
        return;
    }
    // An empty drive name from the reader becomes "/", so a file-system folder never takes the
    // no-drive text.
    m_texts.buildFreeSpaceText(m_space.drive.isEmpty() ? QStringLiteral("/") : m_space.drive,
                               m_space.available);
}

void TStatusInfo::BuildSelectionText()
{
    BrowserPane* active = activePane();
    const FolderModel* model = active->folderModel();
    const FolderSortModel* proxy = active->proxyModel();
    // The selection holds indexes of the sort proxy. Each is mapped to its source row before the
    // item is looked up, and rows outside the model are skipped. Only files add bytes, through
    // itemBytes, while the count covers every selected index.
    const QModelIndexList selected = active->selectedItems();
    qint64 bytes = 0;
    for (const QModelIndex& index : selected) {
        const int row = proxy->mapToSource(index).row();
        if (row >= 0 && row < model->itemCount())
            bytes += StatusTexts::itemBytes(model->item(row));
    }
    m_texts.buildSelectionText(int(selected.size()), bytes);
}

void TStatusInfo::showTexts(bool full)
{
    BrowserPane* active = activePane();
    if (full) {
        // A file-system folder whose free space has not arrived shows a blank label instead of the
        // ready text that BuildFreeSpaceText left in m_texts.
        const bool unknownSpace =
            active->rootFolder().kind() == ShellFolder::Kind::FileSystem && !m_spaceKnown;
        m_freeSpaceLabel->setText(unknownSpace ? QString() : m_texts.freeSpaceText());
        const bool warn = !unknownSpace && m_texts.freeSpaceWarning();
        // The glow is made once and kept while the warning lasts; setting nullptr deletes it when
        // the warning ends.
        if (warn && !m_freeSpaceLabel->graphicsEffect()) {
            // A red glow on the bottom and right edges of the text.
            auto* glow = new QGraphicsDropShadowEffect(m_freeSpaceLabel);
            glow->setColor(Qt::red);
            glow->setOffset(1, 1);
            glow->setBlurRadius(4);
            m_freeSpaceLabel->setGraphicsEffect(glow);
        } else if (!warn && m_freeSpaceLabel->graphicsEffect()) {
            m_freeSpaceLabel->setGraphicsEffect(nullptr);
        }
        m_pathLabel->setText(StatusTexts::pathText(active->rootFolder()));
    }
    const QString counts = m_texts.countLabelText();
    m_countLabel->setText(counts);
    if (m_bar)
        m_bar->setToolTip(counts);
    // Activating the layout first makes the label's geometry current after a text change, so the
    // logged window coordinates are where it is drawn.
    if (lcTrace().isInfoEnabled()) {
        // Where the path label is, for whoever clicks it from outside (end-to-end tests).
        if (QLayout* row = m_pathLabel->parentWidget()->layout())
            row->activate();
        const QRect at(m_pathLabel->mapTo(m_pathLabel->window(), QPoint(0, 0)),
                       m_pathLabel->size());
        trace::message(QStringLiteral("Status [%1] [%2] [%3] path label at %4,%5 %6x%7")
                           .arg(m_freeSpaceLabel->text(), m_pathLabel->text(), counts)
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height()));
    }
}

void TStatusInfo::driveSpaceRead(const ShellFolder& folder, const DriveSpace& space)
{
    BrowserPane* active = activePane();
    // Drops an answer for any folder other than the one last requested. It also drops one that
    // arrives after the active pane has left that folder, for example when another pane became
    // active before the read finished.
    if (!active || !(folder == m_figuresFolder) || !(folder == active->rootFolder()))
        return;
    m_space = space;
    m_spaceKnown = true;
    BuildFreeSpaceText();
    showTexts(true);
}

void TStatusInfo::folderBytesRead(const ShellFolder& folder, qint64 bytes)
{
    BrowserPane* active = activePane();
    if (!active || !(folder == m_figuresFolder) || !(folder == active->rootFolder()))
        return;
    // Accepted bytes rebuild only the count text before the full show.
    m_folderBytes = bytes;
    m_bytesKnown = true;
    BuildCountText();
    showTexts(true);
}

void TStatusInfo::OpenCommandPrompt()
{
    BrowserPane* active = activePane();
    if (!active)
        return;
    const ShellFolder folder = active->rootFolder();
    if (folder.kind() != ShellFolder::Kind::FileSystem)
        return; // a virtual folder has no working directory to give
    m_commandPrompt->open(folder.path());
}

void TStatusInfo::CopyPathToClipboard()
{
    // Copies the label as shown, so a virtual folder gives its display name rather than a path.
    // QClipboard::Clipboard is the system clipboard, not the X11 selection.
    QGuiApplication::clipboard()->setText(m_pathLabel->text(), QClipboard::Clipboard);
    trace::message(QStringLiteral("Path copied [%1]").arg(m_pathLabel->text()));
}
