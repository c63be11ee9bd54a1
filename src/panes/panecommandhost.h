#pragma once
// The state the pane commands share with the rest of the program, as an interface: the
// pane layer cannot reach the tab bar or the application manager, which keep it.

#include "panes/pane.h"

#include <QString>

/// What the pane commands share with the rest of the program: the current tab's folder
/// and the selection that waits for the listing after going up. The application
/// manager, which keeps that state, is it.
class PaneCommandHost {
public:
    virtual ~PaneCommandHost() = default;
    /// The full path of the current tab (FullPaths at the tab bar's current index);
    /// empty when there is no tab.
    virtual QString CurrentTabPath() const = 0;
    /// The next finished listing of pane selects the folder just left.
    virtual void MarkSelectPending(Pane pane) = 0;
    /// Whether a selection waits for pane's listing; it no longer does afterwards. A
    /// listing of the other pane leaves it waiting.
    virtual bool TakeSelectPending(Pane pane) = 0;
};
