#pragma once
// A drop-down that shows a folder's full path and, when opened, a tree of the shell
// namespace (the Computer folder with its volumes, and the file system from "/") to
// choose another folder from. Nothing can be typed into it.

#include "shell/shellfolder.h"

#include <QComboBox>

class QTreeWidget;
class QTreeWidgetItem;

class ShellFolderBox : public QComboBox {
    Q_OBJECT
public:
    explicit ShellFolderBox(QWidget* parent = nullptr);

    /// The folder shown; invalid while the box is empty.
    ShellFolder folder() const { return m_folder; }
    /// Shows the folder with this parsing name and reports PathChange. A name that
    /// names no folder leaves the box as it was and reports nothing; returns whether
    /// the folder was taken.
    bool setPath(const QString& parsingName);

    void showPopup() override;
    void hidePopup() override;

signals:
    /// The box shows another folder, chosen by the user or set by setPath.
    void PathChange();

private:
    void setFolder(const ShellFolder& folder);
    void fillChildren(QTreeWidgetItem* item);

    ShellFolder m_folder;
    QTreeWidget* m_tree = nullptr;
};
