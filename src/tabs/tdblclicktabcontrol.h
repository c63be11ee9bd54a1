#pragma once
// The tab bar: a strip of tabs, one folder per tab, whose client area frames both
// panes. The tab model (TabModel) keeps the four lists; this widget shows them on a
// Qt tab bar and reports the pointer, click, double-click and drag events that the
// tab commands handle, as signals. A selection made by the user is reported as
// Changing (the old tab still current) and Changed (the new tab current); selections
// made by code send neither.

#include "tabs/tabmodel.h"
#include "tabs/tabside.h"

#include <QPoint>
#include <QTabBar>
#include <QWidget>

class QBoxLayout;
class QMenu;
class QMimeData;
class QTimer;
class TabStrip;

class TDblClickTabControl : public QWidget, public TabModel {
    Q_OBJECT
public:
    explicit TDblClickTabControl(QWidget* parent = nullptr);
    ~TDblClickTabControl() override;

    /// The strip of tabs; points of the operations below are in its coordinates.
    QTabBar* tabBar() const;
    /// The area inside the tabs that holds the panes.
    QWidget* clientArea() const { return m_client; }

    void SetTabPosition(TabSide side);
    TabSide TabPosition() const { return m_position; }

    /// The tab at a point of the strip, -1 on no tab.
    int HitTest(const QPoint& point) const;
    /// Closes the tab at the point (nothing on no tab); as CloseTabIndex.
    bool CloseTabAt(int x, int y);
    /// TabClicked := the tab at the point, -1 on no tab.
    void SetTabClicked(int x, int y);

    /// Automatic drag mode: a left-button press on the strip starts a drag of a tab
    /// instead of selecting it (the reorder mode of the tab commands).
    void SetDragAutomatic(bool on) { m_dragAutomatic = on; }
    bool DragAutomatic() const { return m_dragAutomatic; }
    /// The data a drag of a tab started on this bar carries.
    QMimeData* TabDragData() const;
    /// Whether the data is that of a tab drag started on this very bar.
    bool IsOwnTabDrag(const QMimeData* data) const;

    /// The strip's pop-up menu, shown on a right click; not owned.
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    QMenu* PopupMenu() const { return m_popupMenu; }

    /// How often a file drag resting over the strip is reported again, in ms.
    static constexpr int DragRepeatInterval = 50;

    void Click();
    void DblClick();
    void Change();

signals:
    // Events of the strip, for whoever handles them.
    void Clicked();
    void DblClicked();
    void Changing();
    void Changed();
    void MouseDown(Qt::MouseButton button, const QPoint& point);
    void MouseUp(Qt::MouseButton button, const QPoint& point);
    /// A tab drag begins at the press point; it goes on only when a receiver sets
    /// *allowed (false when it comes).
    void TabDragStarting(const QPoint& point, bool* allowed);
    /// A tab drag moves over the strip; a receiver that takes a drop there sets
    /// *accepted (false when it comes).
    void TabDragOver(const QPoint& point, bool fromThisBar, bool* accepted);
    void TabDragDropped(const QPoint& point);
    /// Files are dragged over the strip, reported on every move and again every
    /// DragRepeatInterval while they rest. Files are never dropped on the strip.
    void FileDragOver(const QPoint& point);

    /// The path box is to show this folder (ActivateTab).
    void PathRequested(const QString& fullPath);
    /// The current tab left this folder for another (ChangeCurrentTab).
    void PreviousFolderLeft(const QString& fullPath);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void tabMoved(int from, int to) override;
    void entryChanged(int index) override;
    void tabsCleared() override;
    void currentChanged() override;
    void pointPathBox(const QString& fullPath) override;
    void previousFolderLeft(const QString& fullPath) override;

private:
    friend class TabStrip;
    QByteArray tabDragToken() const;
    void showCaption(int index);
    void syncCurrent();
    void traceStateLater();
    void userSelected(int index);
    void beginTabDrag(const QPoint& pressPoint);
    void fileDragOver(const QPoint& point);
    void fileDragEnded();

    TabStrip* m_bar;
    QWidget* m_client;
    QBoxLayout* m_layout;
    QMenu* m_popupMenu = nullptr;
    QTimer* m_fileDragRepeat;
    QPoint m_fileDragPoint;
    TabSide m_position = TabSide::Top;
    int m_syncing = 0; // selections made by code, not reported as the user's
    bool m_dragAutomatic = false;
    bool m_stateTracePending = false;
};
