/*
 * Builds the main window's commands from a fixed table. commandTable exposes the rows, and
 * TActionList turns each row, in order, into a TAction that it owns, forwarding each action's
 * shortCutChanged as its own shortCutsChanged. A TAction keeps the row's caption, hint and current
 * shortcut word, and rewrites its QAction text whenever the word changes. Look-ups by name or by
 * word scan the list front to back, so the table's order decides which command wins when two share
 * a word.
 */
#include "customize/tactionlist.h"

namespace {

// Category that marks a row as assignable in the hotkeys dialog. Rows with an empty category stay
// out of that dialog, yet they may still carry a default word, such as UpDirBkSp's 8, which the
// window's key bindings pick up.
constexpr const char* Cuts = "vorlaCuts";

// clang-format off
constexpr CommandEntry Table[] = {
    {"ChangeView",             "",   "ChangeView",      "",                                 0},
    {"CycleFocus",             Cuts, "循环切换焦点",     "切换窗格焦点。",                     112},
    {"CycleView",              Cuts, "循环切换视图",     "循环切换目录查看方式。",              113},
    {"CycleTabs",              Cuts, "循环切换标签",     "循环切换打开的标签。",                114},
    {"DuplicateTab",           Cuts, "复制标签",         "新建标签并打开为当前位置。",          115},
    {"ShowLongPaths",          Cuts, "显示完整路径",     "切换是否在标签上显示完整路径。",      120},
    {"FocusPathBox",           Cuts, "激活地址栏",       "鼠标定位到浏览器地址栏中。",          123},
    {"FocusFilter",            Cuts, "激活过滤器",       "设置鼠标焦点到过滤栏。",              122},
    {"CloseCurrentTab",        Cuts, "关闭标签",         "关闭当前标签。",                     32835},
    {"ApplicationClose",       "",   "退出",             "",                                 0},
    {"RefreshBrowser",         Cuts, "刷新",             "刷新当前标签窗口。",                  116},
    {"MinimizeToTray",         Cuts, "最小化到系统栏",   "最小化到系统栏。",                    32845},
    {"PastePathToClipboard",   Cuts, "复制路径",         "复制当前位置的完整路径到剪贴板。",    49232},
    {"OpenDOSPrompt",          Cuts, "DOS 快速通道",     "启动DOS窗口到当前位置。",             121},
    {"CreateNewFolder",        Cuts, "新建文件夹",       "在当前位置新建文件夹。",              32838},
    {"SpawnNewTab",            Cuts, "新建标签",         "新建标签并打开默认文件夹。",          32846},
    {"FolderProperties",       Cuts, "文件夹属性",       "查看当前位置的目录属性。",            119},
    {"ClearFilter",            Cuts, "取消过滤",         "取消当前过滤条件。",                  49222},
    {"ClearFilterList",        "",   "清空过滤列表",     "",                                 0},
    {"EnableGrouping",         "",   "启用分组",         "",                                 0},
    {"GroupingExpandAll",      "",   "全部展开",         "",                                 0},
    {"GroupingCollapseAll",    "",   "全部折叠",         "",                                 0},
    {"SaveLayout",             "",   "SaveLayout",      "保存当前活动的标签为指定的群组.",     0},
    {"RestoreFromTray",        "",   "从系统栏恢复",     "",                                 0},
    {"UpDirectory",            Cuts, "向上",             "上一层。",                          0},
    {"CheckForUpdate",         Cuts, "检查更新",         "联网检查是否有更新版本。",            0},
    {"HistoryForward",         Cuts, "前进",             "前进。",                            32807},
    {"HistoryBack",            Cuts, "后退",             "后退。",                            32805},
    {"AddToFavorites",         "",   "添加到收藏夹",     "将当前活动的标签添加到收藏夹。",      0},
    {"DeleteFavorite",         "",   "DeleteFavorite",  "删除选定的收藏项目。",                0},
    {"DeleteLayout",           "",   "删除标签群组",     "删除选定的标签群组。",                0},
    {"AlwaysOnTop",            Cuts, "置顶显示",         "置顶显示 VorlaFile。",               8304},
    {"DuplicateTabFromTabBar", "",   "复制标签",         "",                                 0},
    {"CloseTabFromTabBar",     "",   "关闭标签",         "",                                 0},
    {"CycleFontSize",          Cuts, "字体大小",         "改变当前窗口的字体大小。",            16491},
    {"EmptyRecycle",           Cuts, "清空回收站",       "清空回收站内容。",                    49221},
    {"UpDirBkSp",              "",   "UpDirBkSp",       "",                                 8},
    {"CycleTabOrientation",    Cuts, "标签位置",         "循环切换标签。",                      49231},
    {"CycleSortOrder",         Cuts, "排序",             "循环切换当前位置的排序方式。",        8201},
};
// clang-format on

} // namespace

// Default words follow the layout in shortcut.h. For example, 32835 is 0x8000 + 0x43, which is Alt
// with code 0x43, and 8304 is 0x2000 + 0x70, which is Shift with code 0x70. A bare value such as
// 112 carries no modifier bit.
std::span<const CommandEntry> commandTable()
{
    return Table;
}

TAction::TAction(const CommandEntry& entry, QObject* parent)
    : QAction(parent), m_category(QString::fromUtf8(entry.category)),
      m_caption(QString::fromUtf8(entry.caption)), m_hint(QString::fromUtf8(entry.hint)),
      m_shortCut(entry.shortCut)
{
    // The identifier becomes the object name, so name() and TActionList::find match against it.
    setObjectName(QString::fromLatin1(entry.name));
    setIconText(m_caption);
    // A button bound to the command shows its hint, or nothing, never the shortcut column.
    setToolTip(m_hint.isEmpty() ? m_caption : m_hint);
    // The check mark shows whether tabs show their full paths.
    if (name() == QLatin1String("ShowLongPaths"))
        setCheckable(true);
    // Sets text() from the caption and the row's default word; for a word of 0 this is the caption
    // alone.
    showText();
}

void TAction::setShortCut(ShortcutWord shortCut)
{
    // An unchanged word emits nothing, so the hotkeys dialog can assign the same word on every
    // keystroke without making listeners rebuild their key bindings.
    if (shortCut == m_shortCut)
        return;
    m_shortCut = shortCut;
    showText();
    emit shortCutChanged();
}

void TAction::showText()
{
    const QString keys = ShortCutToText(m_shortCut);
    // A tab separates the caption from the key text, and menus show that text as the shortcut
    // column. For word 0x2070 the result is the caption, a tab, then "Shift+" and the name of code
    // 0x70.
    setText(keys.isEmpty() ? m_caption : m_caption + QLatin1Char('\t') + keys);
}

TActionList::TActionList(QObject* parent) : QObject(parent)
{
    for (const CommandEntry& entry : commandTable()) {
        // Parented to the list, so each action is deleted along with it.
        auto* action = new TAction(entry, this);
        // Signal-to-signal connection, so a change to any single action surfaces as the list's
        // shortCutsChanged.
        connect(action, &TAction::shortCutChanged, this, &TActionList::shortCutsChanged);
        m_actions << action;
    }
}

TAction* TActionList::find(const QString& name) const
{
    // Linear scan in which the first action with this identifier wins.
    for (TAction* action : m_actions)
        if (action->name() == name)
            return action;
    return nullptr;
}

TAction* TActionList::findShortCut(ShortcutWord shortCut) const
{
    // Word 0 means no shortcut. Without this check, 0 would match ChangeView, the first row, and
    // dispatchShortCut(0) would run it.
    if (shortCut == 0)
        return nullptr;
    for (TAction* action : m_actions)
        if (action->shortCut() == shortCut)
            return action;
    return nullptr;
}

bool TActionList::dispatchShortCut(ShortcutWord shortCut) const
{
    TAction* action = findShortCut(shortCut);
    if (!action)
        return false;
    action->trigger(); // does nothing while the command is disabled
    // Reports the key as handled even when the command is disabled, so callers consume the key
    // rather than pass it on.
    return true;
}
