#pragma once
// hotkeys.xml as the program writes it, shared by the unit and end-to-end tests.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The assignable commands' captions and default shortcut texts, in list order.
inline const QList<QPair<QString, QString>> DefaultHotkeys = {
    {"循环切换焦点", "F1"},
    {"循环切换视图", "F2"},
    {"循环切换标签", "F3"},
    {"复制标签", "F4"},
    {"显示完整路径", "F9"},
    {"激活地址栏", "F12"},
    {"激活过滤器", "F11"},
    {"关闭标签", "Alt+C"},
    {"刷新", "F5"},
    {"最小化到系统栏", "Alt+M"},
    {"复制路径", "Ctrl+Alt+P"},
    {"DOS 快速通道", "F10"},
    {"新建文件夹", "Alt+F"},
    {"新建标签", "Alt+N"},
    {"文件夹属性", "F8"},
    {"取消过滤", "Ctrl+Alt+F"},
    {"向上", ""},
    {"检查更新", ""},
    {"前进", "Alt+Right"},
    {"后退", "Alt+Left"},
    {"置顶显示", "Shift+F1"},
    {"字体大小", "Ctrl+Num +"},
    {"清空回收站", "Ctrl+Alt+E"},
    {"标签位置", "Ctrl+Alt+O"},
    {"排序", "Shift+Tab"},
};

inline QByteArray hotkeysFile(const QList<QPair<QString, QString>>& entries)
{
    QByteArray text = "<hotkeys>\r\n";
    for (const auto& [name, key] : entries)
        text += " <hotkey name=\"" + name.toUtf8() + "\" hotkey=\"" + key.toUtf8() + "\" />\r\n";
    return text + "</hotkeys>\r\n";
}
