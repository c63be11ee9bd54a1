#pragma once
// The drive bar `Drives`: a button per place a user goes to (see driveplaces.h),
// kept current as volumes come and go. On a side dock the buttons stand in a column
// with their full captions; on the top and bottom docks they stand in a row with
// short ones. A click hands the place to the window.

#include "chrome/driveplaces.h"

#include <QList>
#include <QWidget>
#include <functional>

class MountWatcher;
class QBoxLayout;
class QToolButton;

class DriveBar : public QWidget {
    Q_OBJECT
public:
    using Source = std::function<QList<DrivePlace>()>;

    /// source gives the places (tests give their own); the bar reads them when it is
    /// first shown or asked for them (a hidden bar costs a start nothing), and again
    /// whenever mounts tells of a change of the mount table.
    explicit DriveBar(MountWatcher* mounts, QWidget* parent = nullptr,
                      Source source = currentDrivePlaces);

    /// Reads the places again; the buttons are made anew only when they changed.
    void refresh();
    const QList<DrivePlace>& places() const
    {
        ensureRead();
        return m_places;
    }
    int buttonCount() const
    {
        ensureRead();
        return int(m_buttons.size());
    }
    QToolButton* button(int index) const
    {
        ensureRead();
        return m_buttons.value(index);
    }

    /// Full captions in a column (a side dock), or short ones in a row.
    void setSideLayout(bool side);
    bool isSideLayout() const { return m_side; }

signals:
    /// A place's button was clicked.
    void placeChosen(const ShellFolder& folder);
    /// A place's button was clicked with the middle button: a new tab for it.
    void placeChosenInNewTab(const ShellFolder& folder);
    /// The buttons were made anew.
    void buttonsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ensureRead() const;
    void rebuild();
    void applyCaptions();

    Source m_source;
    QList<DrivePlace> m_places;
    QList<QToolButton*> m_buttons;
    QBoxLayout* m_layout = nullptr;
    bool m_side = false;
    bool m_read = false; // the places have been read
};
