#pragma once
// The status bar's items and texts: the free space of the drive that holds the active
// pane's folder, a button that opens a terminal there, the folder's path, and on the
// right the selection and the listed objects with their sizes. Everything on the bar
// describes the active pane. The folder's total size and the free space are read off
// the user-interface thread; the bar fills them in when they arrive.

#include "panes/pane.h"
#include "shell/shellfolder.h"
#include "status/statusfigures.h"
#include "status/statustexts.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

class ActivePane;
class BrowserPane;
class CommandPrompt;
class QStatusBar;
class QToolButton;
class UserMessages;

/// A label that reports a click of the left button.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TStatusInfo : public QObject {
    Q_OBJECT
public:
    /// Puts the items on bar, in their order: free space, separator, the terminal
    /// button, the path, separator, spacer, the counts. messages receives what a
    /// failed terminal start tells (nullptr: the trace log only).
    TStatusInfo(QStatusBar* bar, const ActivePane& active, BrowserPane* pane1, BrowserPane* pane2,
                UserMessages* messages);
    ~TStatusInfo() override;

    /// Rebuilds the texts of the active pane: only the selection's when selectionOnly.
    /// paneIndex -1 means the active pane; a pane that does not exist (yet) stops it.
    /// A full refresh asks for the folder's size and the free space again.
    void Refresh(bool selectionOnly, int paneIndex);
    /// Starts the user's terminal in the active pane's folder; nothing on a virtual
    /// folder. A terminal that cannot be started is told in a message.
    void OpenCommandPrompt();
    /// Puts the path label's text on the clipboard as plain text.
    void CopyPathToClipboard();

    // The items of the bar.
    QLabel* FreeSpaceLabel() const { return m_freeSpaceLabel; }
    ClickLabel* PathLabel() const { return m_pathLabel; }
    QLabel* CountLabel() const { return m_countLabel; }
    QToolButton* DosPromptBitBtn() const { return m_dosPromptButton; }
    const StatusTexts& texts() const { return m_texts; }

    /// Replaces the reader of the figures (tests hand in one that hangs or counts).
    void setFiguresReader(StatusFiguresReader* reader);
    CommandPrompt& commandPrompt() const { return *m_commandPrompt; }

private:
    BrowserPane* pane(Pane which) const;
    BrowserPane* activePane() const;
    void BuildCountText();
    void BuildFreeSpaceText();
    void BuildSelectionText();
    void showTexts(bool full);
    void driveSpaceRead(const ShellFolder& folder, const DriveSpace& space);
    void folderBytesRead(const ShellFolder& folder, qint64 bytes);

    const ActivePane& m_active;
    QPointer<BrowserPane> m_panes[2];
    UserMessages* m_messages;
    QPointer<QStatusBar> m_bar;
    QLabel* m_freeSpaceLabel = nullptr;
    ClickLabel* m_pathLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    QToolButton* m_dosPromptButton = nullptr;
    StatusTexts m_texts;
    StatusFiguresReader* m_reader = nullptr;
    CommandPrompt* m_commandPrompt = nullptr;

    // The figures of the folder they were read for; a refresh of the same folder shows
    // them until the new ones arrive.
    ShellFolder m_figuresFolder;
    bool m_spaceKnown = false;
    DriveSpace m_space;
    bool m_bytesKnown = false;
    qint64 m_folderBytes = 0;
};
