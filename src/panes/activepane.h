#pragma once
// Which of the two panes is active: 1 or 2 once start-up has run (2 before it).
// Every pane command, the filter, the status bar, the path box and the tab bar act
// on the active pane; only FocusBrowser changes it after start-up.

extern int ActiveIndex;

/// 2 when ActiveIndex is 1, and 1 otherwise.
inline int InactiveIndex()
{
    return ActiveIndex == 1 ? 2 : 1;
}
