#pragma once
// The filter box `FilterBox`: the text of the active pane's filter, and in its
// drop-down list the filter history, always in alphabetical order without regard to
// case. It turns yellow while the pane it shows has a filter. Enter is taken by the
// box itself (no beep, no item added by the combo box); what it means is the
// handlers' business (TMaskInfo).

#include "filter/filterhistory.h"

#include <QComboBox>

class QAction;
class QMenu;

class FilterBox : public QComboBox {
    Q_OBJECT
public:
    explicit FilterBox(QWidget* parent = nullptr);

    // ---- the history ----
    const FilterHistory& history() const { return m_history; }
    /// Reads filters.dat into the list in place of its items; a missing or unreadable
    /// file leaves it empty (see filterhistory::load).
    void loadHistory(const QString& path);
    /// Adds text to the list in its place unless an item is exactly equal to it; the
    /// edit field keeps its text. Returns whether an item was added.
    bool addToHistory(const QString& text);
    /// Removes the item at index; false when there is none.
    bool removeHistoryItem(int index);
    /// Removes every item.
    void clearHistory();
    /// The item the edit field shows: the chosen item while its text is still there,
    /// else the item whose text equals the edit field's exactly; -1 for none.
    int currentItem() const;

    // ---- colour ----
    /// Yellow (colour number 65535) while filtered, the window colour otherwise.
    void setFiltered(bool filtered);
    bool isYellow() const { return m_yellow; }
    static QColor yellow();

    /// Builds the context menu `FilterPopup`: clearFilter, "删除过滤条件", clearFilterList.
    void setPopupCommands(QAction* clearFilter, QAction* clearFilterList);
    QMenu* popup() const { return m_popup; }

signals:
    /// Enter (either key) was released in the box.
    void EnterReleased();
    /// "删除过滤条件" of the context menu was chosen.
    void DeleteFilterChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    FilterHistory m_history;
    QMenu* m_popup = nullptr;
    bool m_yellow = false;
    // Enter went down in the box. A release whose press went elsewhere (to the message
    // box an invalid mask opened, which that press closed) is not the box's.
    bool m_enterDown = false;
};
