#pragma once
// The path box: shows the folder of the pane it is attached to (always the active
// pane), and browses that pane when the user chooses or types a folder.

#include <QComboBox>

class BrowserPane;

class TPathBox : public QComboBox {
    Q_OBJECT
public:
    explicit TPathBox(QWidget* parent = nullptr);

    /// The parsing name of the folder shown.
    QString Path() const { return m_path; }
    /// Browses the attached pane to the folder with this parsing name.
    void SetPath(const QString& parsingName);

    /// Attaches the box to a pane; nullptr detaches it.
    void setExplorerPane(BrowserPane* pane) { m_pane = pane; }
    BrowserPane* explorerPane() const { return m_pane; }

signals:
    /// The box shows a new folder, because the pane browsed or the user chose one.
    void PathChange();

private:
    BrowserPane* m_pane = nullptr;
    QString m_path;
};
