#pragma once
// Which of the two panes is active. Every pane command, the filter, the status bar,
// the path box and the tab bar act on the active pane; whoever acts on it is handed
// this object and reads it, or follows changed. Only the switch between the panes
// (TAppManager::FocusBrowser, and start-up) sets it.

#include "panes/pane.h"

#include <QObject>

class ActivePane : public QObject {
    Q_OBJECT
public:
    explicit ActivePane(QObject* parent = nullptr) : QObject(parent) {}

    /// The active pane: pane 2 until start-up makes pane 1 active.
    Pane ActiveIndex() const { return m_index; }
    /// The pane that is not active.
    Pane InactiveIndex() const { return otherPane(m_index); }
    /// Makes pane the active one; changed follows when it was not already.
    void setActiveIndex(Pane pane);

signals:
    void changed(Pane active);

private:
    Pane m_index = Pane::Two;
};
