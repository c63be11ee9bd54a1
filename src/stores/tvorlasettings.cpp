/*
 * Holds the ten on/off settings in a table copied from fixed rows and carries them to and from an
 * XML file whose root is "settings", together with the window geometry, box widths and pane font
 * sizes. The window values are never kept here: documentText asks the host for them, and Load
 * hands each one to the host and then calls windowValuesLoaded once. Init must run before any
 * lookup or Load, because rows are searched only up to Count. Name lookups fold ASCII case.
 */
#include "stores/tvorlasettings.h"

#include "base/trace.h"
#include "base/usermessage.h"
#include "stores/atomicfile.h"
#include "stores/txmlnode.h"

#include <QFileInfo>

namespace {

// The columns are Name, Title, Default, the current Value and Description, and each row's Value
// starts equal to its Default. The order must follow SettingKey, because keyName indexes by the
// enum.
const TVorlaSetting Table[] = {
    {"AlwaysOnTop", "始终置顶显示", false, false, "始终置顶显示窗口。"},
    {"CloseToTray", "关闭到系统栏", false, false, "点击关闭按钮时最小化到系统栏。"},
    {"ConfirmDelete", "删除需要确认", true, true, "删除收藏夹及群组时显示确认框。"},
    {"OneInstance", "禁止多个VF实例", true, true, "只运行一个 VorlaFile 实例。"},
    {"ShowHiddenFiles", "显示隐藏文件", true, true, "始终显示隐藏文件。"},
    {"ShowLongPaths", "显示完整路径", false, false, "标签上显示完整路径。"},
    {"ShowTaskBarButton", "显示在任务栏", false, false, "显示任务栏按钮。"},
    {"StartMinimized", "启动后最小化", false, false, "启动后自动最小化到系统栏。"},
    {"SwitchTabsOnDrag", "拖放激活标签", true, true, "移动鼠标到标签上即可激活该标签。"},
    {"DualPanes", "使用双窗口模式", true, true, "在左右显示为两个浏览窗口。"},
};

// Catches a missing or extra row, though not two rows in the wrong order.
static_assert(std::size(Table) == size_t(SettingKey::DualPanes) + 1,
              "one row per SettingKey, in order");

// The "screenpos" attributes, in file order, with the window values they carry.
const struct {
    const char* attribute;
    WindowValue value;
} ScreenPos[] = {
    {"left", WindowValue::Left},
    {"top", WindowValue::Top},
    {"width", WindowValue::Width},
    {"height", WindowValue::Height},
    {"splitter", WindowValue::Splitter},
    {"pathtoolbar", WindowValue::PathToolbar},
    {"filterbar", WindowValue::FilterBar},
    {"layoutsbar", WindowValue::LayoutsBar},
    {"favoritesbar", WindowValue::FavoritesBar},
};

// Indexed by pane number less one, so fontsize1 carries FontSize1 and fontsize2 carries FontSize2.
const WindowValue FontSizes[] = {WindowValue::FontSize1, WindowValue::FontSize2};

// A default-built row with both Default and Value false, so callers see it switched off.
TVorlaSetting notFound()
{
    TVorlaSetting row;
    row.Name = QStringLiteral("not found");
    return row;
}

} // namespace

// Reads the fixed Table rather than Settings, so it answers before Init.
QString TVorlaSettings::keyName(SettingKey key)
{
    return Table[size_t(key)].Name;
}

int TVorlaSettings::findRow(const QString& key) const
{
    const QString folded = foldAscii(key);
    for (int i = 0; i < Count; ++i)
        if (foldAscii(Settings[size_t(i)].Name) == folded)
            return i;
    return -1;
}

// Resets every Value to its default and clears LastActive. An existing file is left for Load to
// read; a missing one is written at once, using window values from the host.
void TVorlaSettings::Init(const QString& path)
{
    Settings.assign(std::begin(Table), std::end(Table));
    Count = int(Settings.size());
    LastActive.clear();
    if (!QFileInfo::exists(path))
        Save(path);
}

// Each setting is converted with xmlToBool: "True", "false", "1" and " 2 " all read, but "yes"
// does not. A missing attribute or a bad value keeps the current state, and unknown elements are
// ignored.
std::optional<DamagedFile> TVorlaSettings::Load(const QString& path)
{
    std::optional<DamagedFile> damaged;
    const auto doc = readStateDocument(path, QStringLiteral("settings"), &damaged);
    if (!doc)
        return damaged;
    for (int i = 0; i < doc->childCount(); ++i) {
        const TXMLNode* child = doc->childAt(i);
        const int row = findRow(child->name());
        // Stays true when nothing is read, so only a failed conversion is reported.
        bool ok = true;
        if (row >= 0) {
            if (child->findAttribute(QStringLiteral("value")) >= 0) {
                const bool value = xmlToBool(child->attributeValue(QStringLiteral("value")), &ok);
                if (ok)
                    Settings[size_t(row)].Value = value;
            }
        } else if (child->name() == QLatin1String("lastactive")) {
            if (child->findAttribute(QStringLiteral("value")) >= 0)
                LastActive = child->attributeValue(QStringLiteral("value"));
        } else if (child->name() == QLatin1String("screenpos")
                   || child->name() == QLatin1String("fonts")) {
            const bool fonts = child->name() == QLatin1String("fonts");
            // A missing attribute leaves the host's value alone. A text that is not an integer
            // skips just that attribute, and the rest of the element is still read.
            auto read = [&](const QString& attribute, WindowValue which) {
                if (child->findAttribute(attribute) < 0)
                    return;
                bool converted = false;
                int value = xmlToInt(child->attributeValue(attribute), &converted);
                if (!converted) {
                    ok = false;
                    return;
                }
                // A size no pane can show (an empty pane at 3000 points) is not kept.
                if (fonts && (value < fontsize::Min || value > fontsize::Max)) {
                    trace::error(QStringLiteral("settings: %1=\"%2\" is no font size; using %3")
                                     .arg(attribute)
                                     .arg(value)
                                     .arg(fontsize::Default));
                    // Example: fontsize1="3000" is logged, and the pane gets 8.
                    value = fontsize::Default;
                }
                if (m_host)
                    m_host->setWindowValue(which, value);
            };
            if (fonts) {
                for (int pane = 1; pane <= 2; ++pane)
                    read(QStringLiteral("fontsize%1").arg(pane), FontSizes[pane - 1]);
            } else {
                for (const auto& p : ScreenPos)
                    read(QString::fromLatin1(p.attribute), p.value);
            }
        }
        if (!ok)
            trace::error(QStringLiteral("settings: element \"%1\" holds a value that does not "
                                        "convert; the current value stays")
                             .arg(child->name()));
    }
    // Called only after a document was read and all its elements were handled, so the host can
    // check position and size as a pair.
    if (m_host)
        m_host->windowValuesLoaded();
    return damaged;
}

// Each setting is written as "True" or "False" under its lowercase name, followed by lastactive,
// screenpos and fonts. Without a host, every window value is written as 0.
QByteArray TVorlaSettings::documentText() const
{
    TXMLNode root(QStringLiteral("settings"));
    for (const TVorlaSetting& row : Settings)
        root.addChild(row.Name)->addAttribute(QStringLiteral("value"), row.Value);
    root.addChild(QStringLiteral("lastactive"))->addAttribute(QStringLiteral("value"), LastActive);
    TXMLNode* screen = root.addChild(QStringLiteral("screenpos"));
    for (const auto& p : ScreenPos)
        screen->addAttribute(QString::fromLatin1(p.attribute),
                             m_host ? m_host->windowValue(p.value) : 0);
    TXMLNode* fonts = root.addChild(QStringLiteral("fonts"));
    for (int pane = 1; pane <= 2; ++pane)
        fonts->addAttribute(QStringLiteral("fontsize%1").arg(pane),
                            m_host ? m_host->windowValue(FontSizes[pane - 1]) : 0);
    return root.documentText();
}

void TVorlaSettings::Save(const QString& path) const
{
    TraceScope scope("TVorlaSettings.Save");
    writeFileAtomically(path, documentText());
}

// Only five settings are pushed, in this fixed order; the other five are not pushed here.
void TVorlaSettings::Apply() const
{
    if (!m_host)
        return;
    m_host->applyShowLongPaths(GetValue(SettingKey::ShowLongPaths));
    m_host->applyDualPanes(GetValue(SettingKey::DualPanes));
    m_host->applyShowTaskBarButton(GetValue(SettingKey::ShowTaskBarButton));
    m_host->applyShowHiddenFiles(GetValue(SettingKey::ShowHiddenFiles));
    m_host->applyAlwaysOnTop(GetValue(SettingKey::AlwaysOnTop));
}

// Goes through IndexOfSetting, so an unknown key shows "invalid setting!" and answers false.
bool TVorlaSettings::GetValue(const QString& key) const
{
    const int row = IndexOfSetting(key);
    return row >= 0 && Settings[size_t(row)].Value;
}

// Unlike GetValue, it stays silent on an unknown key.
void TVorlaSettings::SetValue(const QString& key, bool value)
{
    const int row = findRow(key);
    if (row >= 0)
        Settings[size_t(row)].Value = value;
}

int TVorlaSettings::IndexOfSetting(const QString& key) const
{
    const int row = findRow(key);
    if (row < 0)
        tellUser(m_messages, QStringLiteral("invalid setting!"));
    return row;
}

TVorlaSetting TVorlaSettings::GetSetting(const QString& key) const
{
    const int row = findRow(key);
    return row < 0 ? notFound() : Settings[size_t(row)];
}

// A row outside 0..Count-1 answers the "not found" row. The two index accessors below range-check
// the same way.
TVorlaSetting TVorlaSettings::GetSettingAt(int row) const
{
    return row < 0 || row >= Count ? notFound() : Settings[size_t(row)];
}

bool TVorlaSettings::GetValueAt(int row) const
{
    return row >= 0 && row < Count && Settings[size_t(row)].Value;
}

void TVorlaSettings::SetValueAt(int row, bool value)
{
    if (row >= 0 && row < Count)
        Settings[size_t(row)].Value = value;
}

// Only flips the table entry and returns the new state. The host learns of it only through a later
// Apply, and the file only through Save.
bool TVorlaSettings::ToggleShowLongPaths()
{
    const bool value = !GetValue(SettingKey::ShowLongPaths);
    SetValue(SettingKey::ShowLongPaths, value);
    return value;
}

bool TVorlaSettings::ShowTaskBarButton() const
{
    return GetValue(SettingKey::ShowTaskBarButton);
}
