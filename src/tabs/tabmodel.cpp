/*
 * Keeps the tab bar's state in four parallel lists plus the current index, and reports every
 * change through virtual hooks that a view overrides. Each operation updates all four lists before
 * calling its hook, so a hook sees them in step. Activation records LastTabIndex, sets the index
 * and calls pointPathBox. The folder reached comes back later through ChangeCurrentTab, which
 * rewrites only the current tab's entry. Hover switching during file drags keeps a pending tab and
 * a deadline in public fields, and reads the time from a replaceable tick source.
 */
#include "tabs/tabmodel.h"

#include "base/trace.h"
#include "shell/fsname.h"
#include "shell/shellfolder.h"

#include <QDeadlineTimer>

QString tabCaption(const QString& shortName, const QString& fullPath, bool longPaths)
{
    if (!longPaths)
        return shortName;
    // Example: "C:\Data" has its colon at index 1 and shows whole; "EntireNetwork" has no colon
    // and shows the short name.
    const bool drivePath =
        fullPath.indexOf(QLatin1Char(':')) == 1 || fullPath.startsWith(QLatin1Char('/'));
    return drivePath ? fullPath : shortName;
}

quint32 systemTickCount()
{
    // The monotonic clock counts from system start; the count wraps as a 32-bit one does.
    return quint32(QDeadlineTimer::current().deadline());
}

// SetTickSource can replace this default source.
TabModel::TabModel() : m_ticks(systemTickCount) {}

TTabEntry TabModel::Entry(int index) const
{
    if (!validIndex(index))
        return {};
    // The field order follows TTabEntry: full path, short name, identifier list.
    return {m_fullPaths.at(index), m_shortPaths.at(index), m_pidls.at(index)};
}

void TabModel::SetFullPaths(const QStringList& paths)
{
    // The captions are not rebuilt and no hook runs; with 3 tabs, a list of 2 paths is ignored.
    if (paths.size() == m_fullPaths.size())
        m_fullPaths = paths;
}

void TabModel::SetShortPaths(const QStringList& names)
{
    if (names.size() == m_shortPaths.size())
        m_shortPaths = names;
}

void TabModel::SetPIDL(int index, const ItemIdList& pidl)
{
    // No hook is called for the new identifier.
    if (validIndex(index))
        m_pidls[index] = pidl;
}

void TabModel::SetTabIndex(int index)
{
    // Any invalid index maps to -1, and currentChanged runs only when the index really changes.
    const int next = validIndex(index) ? index : -1;
    if (next == m_tabIndex)
        return;
    m_tabIndex = next;
    currentChanged();
}

void TabModel::setCaption(int index, const QString& caption)
{
    // There is no bounds check, so callers must pass a valid index. Skipping an equal caption
    // keeps entryChanged from firing for nothing.
    if (m_tabs.at(index) == caption)
        return;
    m_tabs[index] = caption;
    entryChanged(index);
}

void TabModel::AddTab(const QString& shortName, const QString& fullPath, const ItemIdList& pidl)
{
    TraceScope scope("AddTab");
    trace::message(QStringLiteral("TabSet->AddTab [%1]").arg(fsname::display(fullPath)));
    // The caption follows the current long-paths mode, and all four lists grow before tabInserted
    // runs.
    m_tabs.append(tabCaption(shortName, fullPath, m_showLongPaths));
    m_shortPaths.append(shortName);
    m_fullPaths.append(fullPath);
    m_pidls.append(pidl);
    tabInserted(Count() - 1);
}

void TabModel::AddTab(const ShellFolder& folder)
{
    const QString fullPath = folder.parsingName();
    // The identifier list is parsed from the parsing name rather than taken from the folder.
    AddTab(folder.displayName(), fullPath, parseDisplayName(fullPath));
}

void TabModel::DuplicateTab(int index)
{
    if (!validIndex(index))
        return;
    // The copy's caption is rebuilt from the short name rather than copied.
    const TTabEntry entry = Entry(index);
    AddTab(entry.ShortName, entry.FullPath, entry.PIDL);
}

void TabModel::MoveTab(int currentIndex, int newIndex)
{
    if (!validIndex(currentIndex) || !validIndex(newIndex) || currentIndex == newIndex)
        return;
    // QList::move leaves the element at newIndex. With 5 tabs and tab 2 current, moving 0 to 3
    // makes the current index 1, and moving 4 to 1 makes it 3. The index changes without
    // currentChanged.
    m_tabs.move(currentIndex, newIndex);
    m_shortPaths.move(currentIndex, newIndex);
    m_fullPaths.move(currentIndex, newIndex);
    m_pidls.move(currentIndex, newIndex);
    // The current tab stays the same tab, wherever it now sits.
    if (m_tabIndex == currentIndex)
        m_tabIndex = newIndex;
    else if (currentIndex < m_tabIndex && m_tabIndex <= newIndex)
        --m_tabIndex;
    else if (newIndex <= m_tabIndex && m_tabIndex < currentIndex)
        ++m_tabIndex;
    tabMoved(currentIndex, newIndex);
}

void TabModel::ChangeCurrentTab(const ShellFolder& folder)
{
    TraceScope scope("Tabs.ChangeCurrentTab");
    const QString fullPath = folder.parsingName();
    ChangeCurrentTab(folder.displayName(), fullPath, parseDisplayName(fullPath));
}

void TabModel::ChangeCurrentTab(const QString& shortName, const QString& fullPath,
                                const ItemIdList& pidl)
{
    const int index = m_tabIndex;
    // The stored path is compared before anything changes, so another browse to the same folder
    // does nothing.
    if (index < 0 || m_fullPaths.at(index) == fullPath) {
        trace::message(QStringLiteral("tab already points to this path or is -1, exiting."));
        return;
    }
    trace::message(QStringLiteral("changing to %1..").arg(fsname::display(fullPath)));
    setCaption(index, tabCaption(shortName, fullPath, m_showLongPaths));
    // Called before the entry is overwritten, so the hook still gets the old folder's path.
    previousFolderLeft(m_fullPaths.at(index));
    // The network neighbourhood's parsing name is stored with its space; the caption
    // set above keeps the name it was given.
    const QString stored =
        fullPath == QLatin1String("EntireNetwork") ? QStringLiteral("Entire Network") : fullPath;
    m_shortPaths[index] = shortName;
    m_fullPaths[index] = stored;
    m_pidls[index] = pidl;
    // setCaption may already have notified; this call covers the changed entry lists.
    entryChanged(index);
}

bool TabModel::ActivateTab(int index, bool)
{
    TraceScope scope("Tabs.ActivateTab");
    trace::message(QStringLiteral("Activate tab #%1").arg(index));
    // With 3 tabs, an index of 3 or 7 becomes 0; -1 stays -1 and is rejected below.
    if (index > Count() - 1)
        index = 0;
    // With no tabs there is nothing to show; a negative index names no tab.
    if (!validIndex(index))
        return true;
    // Recorded even when the index does not change, and pointPathBox runs then too.
    LastTabIndex = m_tabIndex;
    SetTabIndex(index);
    pointPathBox(m_fullPaths.at(index));
    return true;
}

bool TabModel::CloseTab()
{
    if (Count() < 2 || m_tabIndex < 0)
        return false;
    const int index = m_tabIndex;
    m_fullPaths.removeAt(index);
    m_shortPaths.removeAt(index);
    m_pidls.removeAt(index);
    m_tabs.removeAt(index);
    // The index is cleared before tabRemoved so the hook never sees it naming a removed or shifted
    // tab; ActivateTab then records -1 as LastTabIndex.
    m_tabIndex = -1;
    tabRemoved(index);
    ActivateTab(Count() - 1, false);
    return true;
}

bool TabModel::CloseTabIndex(int index)
{
    // The name is declared first, so it outlives the scope object that uses its bytes.
    const QByteArray scopeName = QStringLiteral("Tabs.CloseTabIndex [%1]").arg(index).toUtf8();
    TraceScope scope(scopeName.constData(), "Tabs.CloseTabIndex");
    if (Count() < 2 || !validIndex(index))
        return false;
    const bool wasCurrent = index == m_tabIndex;
    m_fullPaths.removeAt(index);
    m_shortPaths.removeAt(index);
    m_pidls.removeAt(index);
    m_tabs.removeAt(index);
    // With tab 3 current, closing tab 1 makes the current index 2, which is the same tab.
    if (wasCurrent)
        m_tabIndex = -1;
    else if (index < m_tabIndex)
        --m_tabIndex;
    tabRemoved(index);
    // Closing a tab that is not current returns false, though a tab was removed.
    if (!wasCurrent)
        return false;
    trace::message(QStringLiteral("activate new tab since active one was closed.."));
    ActivateTab(Count() - 1, false);
    return true;
}

void TabModel::ClearAllTabs()
{
    // One tabsCleared call replaces a tabRemoved for each tab; LastTabIndex keeps its value.
    m_tabs.clear();
    m_shortPaths.clear();
    m_fullPaths.clear();
    m_pidls.clear();
    m_tabIndex = -1;
    tabsCleared();
}

void TabModel::RenameTab()
{
    // The caption becomes the short name even with long paths on.
    if (validIndex(m_tabIndex))
        setCaption(m_tabIndex, m_shortPaths.at(m_tabIndex));
}

int TabModel::FindTabIndex(const QString& fullPath) const
{
    // The comparison is exact and case-sensitive.
    return int(m_fullPaths.indexOf(fullPath));
}

void TabModel::SetShowLongPaths(bool value)
{
    // The forced rebuild already stores the value; the assignment below covers the unchanged case.
    if (value != m_showLongPaths)
        SetShowLongPathsForce(value);
    m_showLongPaths = value;
}

void TabModel::SetShowLongPathsForce(bool value)
{
    // Goes through setCaption, so only captions that change are reported.
    for (int i = 0; i < Count(); ++i)
        setCaption(i, tabCaption(m_shortPaths.at(i), m_fullPaths.at(i), value));
    m_showLongPaths = value;
}

bool TabModel::DragSwitchOver(int hit)
{
    // Moving off the tabs or onto the current tab forgets the pending tab, so coming back restarts
    // the wait.
    if (!validIndex(hit) || hit == m_tabIndex) {
        DragSwitchTab = -1;
        return false;
    }
    const quint32 now = m_ticks();
    if (hit != DragSwitchTab) {
        // A new tab restarts the wait. With a delay of 250 at tick 1000 the deadline is 1250: at
        // 1200 the difference is -50 and it waits, and at 1251 it is 1 and the tab is activated.
        DragSwitchTab = hit;
        DragSwitchTickCount = now + quint32(DragSwitchDelay);
        return true;
    }
    // Compared as a difference, so that a deadline past the wrap of the 32-bit count
    // is not taken as long gone.
    if (qint32(now - DragSwitchTickCount) <= 0)
        return true;
    // After activation the pending tab is cleared, and the newly current tab falls under the first
    // branch on the next step.
    DragSwitchTickCount = 0;
    ActivateTab(DragSwitchTab, false);
    DragSwitchTab = -1;
    return true;
}
