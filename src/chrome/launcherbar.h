#pragma once
// The launcher bar `Launcher`: buttons of items the user dropped on it (files,
// folders, programs, desktop entries). A click opens the button's item; files dropped
// on a program's or a desktop entry's button open with it; files dropped on a folder's
// button go into that folder (the window copies or moves them). The buttons are kept
// in launcher.dat (LauncherStore). The pop-up menu `LauncherPopup` deletes the button
// it was opened on, and opens only on a button.

#include "chrome/launcheritem.h"
#include "chrome/launcherstore.h"

#include <QList>
#include <QWidget>

class QBoxLayout;
class QMenu;
class QToolButton;

class LauncherBar : public QWidget {
    Q_OBJECT
public:
    explicit LauncherBar(QWidget* parent = nullptr);

    /// The buttons' items in bar order (a null list for a button without an item).
    QList<ItemIdList> items() const;
    /// Makes the buttons anew for these items.
    void setItems(const QList<ItemIdList>& items);
    /// Buttons for these paths (absolute, as bytes), at the end of the bar.
    void addPaths(const QList<QByteArray>& paths);
    /// Reads the buttons from launcher.dat; false when it could not be read (the bar
    /// is then empty).
    bool load(const QString& path);
    /// Writes launcher.dat atomically. Throws FileError.
    void save(const QString& path) const;

    int buttonCount() const { return int(m_buttons.size()); }
    QToolButton* button(int index) const { return m_buttons.value(index); }
    const LauncherItem& item(int index) const { return m_items[index]; }

    /// Buttons in a column (a side dock) or in a row.
    void setSideLayout(bool side);
    bool isSideLayout() const { return m_side; }

    /// `LauncherPopup` and its item `DeleteLaunchItem` "删除".
    QMenu* popupMenu() const { return m_popup; }
    /// Chooses the button under the screen point as the menu's target; false (no menu)
    /// when the bar has no buttons or none is there.
    bool LauncherPopupPopup(const QPoint& globalPos);
    /// Removes the target button; the rest close up.
    void DeleteLaunchItemClick();
    /// Opens the button's item, with files (absolute paths) for it to open.
    void openItem(int index, const QList<QByteArray>& files = {});

signals:
    /// The buttons were made anew (read, dropped, deleted).
    void LauncherCreateButtons();
    /// A button was deleted from the pop-up menu.
    void buttonDeleted();
    /// A folder's button was clicked.
    void folderChosen(const ShellFolder& folder);
    /// A folder's button was clicked with the middle button: a new tab for it.
    void folderChosenInNewTab(const ShellFolder& folder);
    /// Files were dropped on a folder's button; move tells a move from a copy.
    void filesDroppedOnFolder(const QList<QByteArray>& files, const QByteArray& folder, bool move);
    /// Something could not be done; the text says what, for the user.
    void userMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();
    void applyLayout();
    /// The button under a point of the bar, or -1.
    int buttonAt(const QPoint& pos) const;

    QList<LauncherItem> m_items;
    QList<ItemIdList> m_lists;
    QList<QToolButton*> m_buttons;
    QBoxLayout* m_layout = nullptr;
    QMenu* m_popup = nullptr;
    int m_target = -1;
    bool m_side = false;
};
