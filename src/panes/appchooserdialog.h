#pragma once
// "其他应用程序…": every installed application to open a file with, the ones
// recommended for its type first, and whether to make the choice the type's default.

#include <QDialog>

class QCheckBox;
class QListWidget;

class AppChooserDialog : public QDialog {
    Q_OBJECT
public:
    /// name is the file's name as shown; mimeType its type.
    AppChooserDialog(const QString& mimeType, const QString& name, QWidget* parent = nullptr);

    /// The chosen application's id; empty when none is chosen.
    QString chosenId() const;
    bool makeDefault() const;
    QListWidget* list() const { return m_list; }

    /// Asks and waits; an empty id when cancelled.
    static QString choose(const QString& mimeType, const QString& name, QWidget* parent,
                          bool* makeDefault);

private:
    QListWidget* m_list = nullptr;
    QCheckBox* m_default = nullptr;
};
