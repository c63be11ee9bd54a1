#pragma once
// What the update check needs from the main window. The window implements it; tests
// hand in a recorder.

#include <QString>

class UpdateUi {
public:
    virtual ~UpdateUi() = default;
    /// Asks a question with the buttons Yes and No (modal); true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    /// Shows a plain message with an OK button (modal).
    virtual void tell(const QString& text) = 0;
    virtual void hideWindow() = 0;
    virtual void showWindow() = 0;
    /// Ends the program through its normal close path, every state file saved, whatever
    /// "CloseToTray" says: the updater waits for the program to end. Called once the
    /// check has finished, so the check may be destroyed from here.
    virtual void requestClose() = 0;
};
