#pragma once
// The texts of the status bar: the free space of the drive that holds the active pane's
// folder, the folder's path, the selection and the listed objects with their sizes.
// Sizes count in units of 1024 (1 kb = 1024 bytes) and show two decimals with the
// locale's decimal separator; a whole number of bytes below 1 kb.
//
// The figures come from elsewhere: the counts from the pane, the folder's total size
// and the free space from StatusFiguresReader, off the user-interface thread.

#include "shell/folderitem.h"
#include "shell/shellfolder.h"

#include <QLocale>
#include <QString>

class StatusTexts {
public:
    /// Which unit a size is shown in: the largest one it reaches; none for 0 and less.
    enum class SizeForm { Gb, Mb, Kb, Bytes, None };
    static SizeForm sizeForm(qint64 bytes);
    /// The number of a size as the texts show it ("1.50", "1024.00", "768"); empty for
    /// the no-size form.
    static QString sizeNumber(qint64 bytes, const QLocale& locale = QLocale());

    /// "%d 个对象 (%fkb)" and its other forms, for count listed objects.
    static QString countText(int count, qint64 folderBytes, const QLocale& locale = QLocale());
    /// " 在 %d 组", appended to the count text while the pane is grouped.
    static QString groupText(int groups);
    /// "    选定 %d (%fkb) 共 " and its other forms; empty when nothing is selected.
    static QString selectionText(int selected, qint64 selectedBytes,
                                 const QLocale& locale = QLocale());
    /// "%s %fgb 可用" and its other forms, "%s 已满" for no space and unknown space (-1);
    /// "就绪" for a folder on no drive (an empty drive text).
    static QString freeSpaceText(const QString& drive, qint64 freeBytes,
                                 const QLocale& locale = QLocale());
    /// Whether the free space text warns (in red): on a drive, less than 1 mb free or
    /// the free space unknown.
    static bool freeSpaceWarns(const QString& drive, qint64 freeBytes);
    static QString readyText();

    /// What the path label shows: the display name of a virtual folder, the full path of
    /// any other.
    static QString pathText(const ShellFolder& folder);
    /// What a selected item adds to the selection's size: a file its size, a folder
    /// (or a volume of the Computer folder) nothing.
    static qint64 itemBytes(const FolderItem& item);

    // The texts of the last build, as the bar shows them.

    /// Builds the count part; groups < 0 when the pane is not grouped.
    void buildCountText(int count, qint64 folderBytes, int groups,
                        const QLocale& locale = QLocale());
    void buildSelectionText(int selected, qint64 selectedBytes, const QLocale& locale = QLocale());
    void buildFreeSpaceText(const QString& drive, qint64 freeBytes,
                            const QLocale& locale = QLocale());

    QString countText() const { return m_countText; }
    QString selectionText() const { return m_selectionText; }
    int selectedCount() const { return m_selectedCount; }
    int groupCount() const { return m_groupCount; }
    QString freeSpaceText() const { return m_freeSpaceText; }
    bool freeSpaceWarning() const { return m_freeSpaceWarning; }
    /// The count label's text and the bar's hint: the selection, then the count.
    QString countLabelText() const { return m_selectionText + m_countText; }

private:
    QString m_countText;
    QString m_selectionText;
    int m_selectedCount = 0;
    QString m_freeSpaceText;
    int m_groupCount = 0;
    bool m_freeSpaceWarning = false;
};
