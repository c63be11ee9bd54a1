#pragma once
// The tab bar: one folder per tab. Its client area frames both panes.

#include <QTabBar>
#include <QWidget>

class QBoxLayout;

class TDblClickTabControl : public QWidget {
    Q_OBJECT
public:
    explicit TDblClickTabControl(QWidget* parent = nullptr);

    QTabBar* tabBar() const { return m_bar; }
    /// The area inside the tabs that holds the panes.
    QWidget* clientArea() const { return m_client; }

    /// 0 top, 1 bottom, 2 left, 3 right; other values leave the position alone.
    void SetTabPosition(int position);
    int TabPosition() const { return m_position; }

private:
    QTabBar* m_bar;
    QWidget* m_client;
    QBoxLayout* m_layout;
    int m_position = 0;
};
