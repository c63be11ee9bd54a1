#pragma once
// The main window's commands: each one a QAction that also carries the command's
// category, caption, hint and shortcut word. Menu entries bound to a command show its
// caption and its current shortcut text; the list keeps the table's order, which is
// the order of hotkeys.xml and of every look-up by caption or shortcut.

#include "customize/shortcut.h"

#include <QAction>
#include <QList>
#include <QString>
#include <span>

/// One row of the command table.
struct CommandEntry {
    const char* name;
    const char* category; // "vorlaCuts" for the assignable commands, else empty
    const char* caption;
    const char* hint;
    ShortcutWord shortCut; // the default
};

/// The 39 commands, in list order.
std::span<const CommandEntry> commandTable();

/// The category of the commands the user can assign hotkeys to.
inline QString assignableCategory()
{
    return QStringLiteral("vorlaCuts");
}

class TAction : public QAction {
    Q_OBJECT
public:
    TAction(const CommandEntry& entry, QObject* parent);

    /// The command's identifier ("CycleFocus"); also the object name.
    QString name() const { return objectName(); }
    QString category() const { return m_category; }
    /// The caption; text() holds it followed by a tab and the shortcut text, which is
    /// how menus show the shortcut in the same form as the hotkeys dialog.
    QString caption() const { return m_caption; }
    QString hint() const { return m_hint; }
    bool isAssignable() const { return m_category == assignableCategory(); }

    ShortcutWord shortCut() const { return m_shortCut; }
    void setShortCut(ShortcutWord shortCut);

signals:
    void shortCutChanged();

private:
    void showText();

    QString m_category;
    QString m_caption;
    QString m_hint;
    ShortcutWord m_shortCut = 0;
};

/// The command list `Actions`, in table order.
class TActionList : public QObject {
    Q_OBJECT
public:
    /// Creates the 39 commands of the table with their default shortcuts.
    explicit TActionList(QObject* parent = nullptr);

    const QList<TAction*>& actions() const { return m_actions; }
    int count() const { return int(m_actions.size()); }
    TAction* at(int index) const { return m_actions.value(index); }
    /// The command with this identifier, or nullptr.
    TAction* find(const QString& name) const;
    /// The first command in list order whose shortcut is this word, or nullptr.
    TAction* findShortCut(ShortcutWord shortCut) const;
    /// Runs the first command in list order with this shortcut; a disabled one runs
    /// nothing. False when no command has it.
    bool dispatchShortCut(ShortcutWord shortCut) const;

signals:
    /// Some command's shortcut changed.
    void shortCutsChanged();

private:
    QList<TAction*> m_actions;
};
