#pragma once
// The hotkeys dialog "热键": lists the assignable commands by caption, shows the
// selected one's hint and lets the user type or pick its shortcut. A change is in
// force at once; there is no cancel.

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TActionList;

class TCustomizeHotkeys : public QDialog {
    Q_OBJECT
public:
    explicit TCustomizeHotkeys(QWidget* owner);

    /// Opens the dialog over owner on actions, modally, above other windows when
    /// stayOnTop; it is gone when this returns.
    static void Open(QWidget* owner, TActionList* actions, bool stayOnTop);

    /// Lists the assignable commands of actions, sorted, and selects the first line.
    void FillList(TActionList* actions);
    /// Shows the selected command's shortcut and hint.
    void EditHotKeysBoxClick();
    /// Gives every command with the selected caption the shortcut the box's text reads as.
    void EditHotKeysEditBoxChange();
    void HotkeysOkButtonClick();

    QListWidget* EditHotKeysBox() const { return m_list; }
    QComboBox* EditHotKeysEditBox() const { return m_keys; }
    QLabel* DescriptionLabel() const { return m_description; }

public slots:
    /// The dialog has no cancel: Escape does not close it, only OK does.
    void reject() override {}

private:
    void fitToContents();

    QListWidget* m_list;
    QLabel* m_description;
    QComboBox* m_keys;
    QPushButton* m_ok;
    QPointer<TActionList> m_actions;
};
