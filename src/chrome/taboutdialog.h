#pragma once
// The about box: the program's title, three links to its web pages, the logo, the
// credits and a disclaimer. The addresses are the packager's (src/chrome/CMakeLists.txt).

#include <QDialog>

class QLabel;

/// The addresses of the project's pages, as the packager set them.
namespace AboutLinks {
QString homePage();
QString helpPage();
QString forumPage();
} // namespace AboutLinks

class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    /// Owned by the main window, whose caption becomes the title.
    explicit TAboutDialog(QWidget* mainWindow);

    void Label1Click();
    void Label2Click();
    void Label3Click();
    void LogoClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void openPage(const QString& address);

    QWidget* m_mainWindow;
    QLabel* m_titleLabel;
    QLabel* m_creditsLabel;
    QLabel* m_creditsLabel2;
    QLabel* m_logo;
};
