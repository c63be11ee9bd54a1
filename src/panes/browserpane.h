#pragma once
// One browser pane: shows one folder. Both panes are named "Browser1" and "Browser2"
// and carry their index as Tag.

#include <QColor>
#include <QFrame>

class BrowserPane : public QFrame {
    Q_OBJECT
public:
    BrowserPane(int tag, QWidget* parent = nullptr);

    int tag() const { return m_tag; }

    /// Font size of the pane's items, in points.
    int fontSize() const;
    void setFontSize(int points);

    /// The pane's background colour, as the colour number 0x00BBGGRR.
    void setColorNumber(int bbggrr);
    /// The system window colour, which the active pane shows.
    void setWindowColor();
    QColor backgroundColor() const;

    /// Starts listing the pane's root folder.
    void activate() {}
    void setShowHiddenFiles(bool on) { m_showHidden = on; }
    bool showHiddenFiles() const { return m_showHidden; }

private:
    void setBackground(const QColor& colour);

    int m_tag;
    bool m_showHidden = true;
};

/// A colour number in the 0x00BBGGRR order of the state files.
QColor colorFromNumber(int bbggrr);
