/*
 * Runs the hotkeys dialog. FillList puts each assignable command's caption into a sorted list, and
 * selecting a line shows that command's word and wrapped hint. Editing the combo box text writes
 * the parsed word straight into the matching commands. Captions are the only link between list
 * lines and commands, so every look-up compares caption text. OK forgets the list and closes the
 * dialog, while Escape is ignored.
 */
#include "customize/tcustomizehotkeys.h"

#include "base/wraptext.h"
#include "customize/tactionlist.h"

#include <QCollator>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Captions sort the way a Chinese desktop sorts them: Latin captions ("DOS 快速通道")
// first, then the Chinese ones by their reading.
class CaptionItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Orders a line whose first character is below 0x80 before one whose first character is not,
    // and compares two lines of the same kind with the Chinese collator. For "DOS 快速通道" against
    // "刷新", a is true and b is false, so the result is true.
    bool operator<(const QListWidgetItem& other) const override
    {
        // Built once, on first use, and shared by every comparison.
        static const QCollator collator = [] {
            QCollator c{QLocale(QLocale::Chinese, QLocale::China)};
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        const auto latin = [](const QString& t) {
            return !t.isEmpty() && t.at(0).unicode() < 0x80;
        };
        const bool a = latin(text()), b = latin(other.text());
        if (a != b)
            return a;
        return collator.compare(text(), other.text()) < 0;
    }
};

QGroupBox* group(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

TCustomizeHotkeys::TCustomizeHotkeys(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CustomizeHotkeys"));
    setWindowTitle(QStringLiteral("热键"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("EditHotKeysBox"));
    m_list->setSortingEnabled(true);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("DescriptionLabel"));
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMinimumHeight(3 * m_description->fontMetrics().lineSpacing());
    m_keys = new QComboBox(this);
    m_keys->setObjectName(QStringLiteral("EditHotKeysEditBox"));
    m_keys->setEditable(true);
    m_keys->setInsertPolicy(QComboBox::NoInsert); // typed texts are shortcuts, not list entries
    m_keys->addItems(offeredShortCutTexts());
    // Every change of the text is assigned at once, so the box must hold only what the
    // user typed or picked: an inline completion would turn "Alt+" into "Alt+A".
    m_keys->setCompleter(nullptr);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("HotkeysOkButton"));
    m_ok->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("热键描述"), m_description, this));
    right->addWidget(group(QStringLiteral("选定操作对应的热键"), m_keys, this));
    right->addStretch();
    right->addWidget(m_ok, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group(QStringLiteral("可用热键"), m_list, this));
    layout->addLayout(right);

    connect(m_list, &QListWidget::currentRowChanged, this, &TCustomizeHotkeys::EditHotKeysBoxClick);
    connect(m_keys, &QComboBox::editTextChanged, this,
            &TCustomizeHotkeys::EditHotKeysEditBoxChange);
    connect(m_ok, &QPushButton::clicked, this, &TCustomizeHotkeys::HotkeysOkButtonClick);

    // The dialog's size is fixed to its layout's size hint, which grows with the minimum sizes
    // that fitToContents sets.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TCustomizeHotkeys::Open(QWidget* owner, TActionList* actions, bool stayOnTop)
{
    // Lives on the stack, so it is destroyed as soon as exec returns.
    TCustomizeHotkeys dialog(owner);
    dialog.FillList(actions);
    if (stayOnTop)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.exec();
}

void TCustomizeHotkeys::FillList(TActionList* actions)
{
    // Blocking the list keeps clear, addItem and setCurrentRow from calling EditHotKeysBoxClick
    // while m_actions is stale or the list is half built; it is called once at the end instead.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_actions = actions;
    for (TAction* action : actions->actions())
        if (action->isAssignable())
            m_list->addItem(new CaptionItem(action->caption()));
    fitToContents();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    EditHotKeysBoxClick();
}

void TCustomizeHotkeys::fitToContents()
{
    // The list shows every line whole, and the description has room for the longest
    // hint, so the dialog keeps one size whichever line is selected.
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i)
        widest = qMax(widest, m_list->fontMetrics().horizontalAdvance(m_list->item(i)->text()));
    const int frame = 2 * m_list->frameWidth();
    // Every row is taken to be as tall as the first, so the list's minimum height covers all rows
    // when they share that height.
    const int rows = m_list->count() > 0 ? m_list->sizeHintForRow(0) * m_list->count() : 0;
    m_list->setMinimumSize(widest + frame + 2 * m_list->spacing() + 24, rows + frame + 4);
    QSize hint;
    const QFontMetrics fm = m_description->fontMetrics();
    for (TAction* action : m_actions->actions()) {
        if (!action->isAssignable())
            continue;
        const QString text =
            WrapText(action->hint(), 40).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        hint = hint.expandedTo(
            fm.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, text).size());
    }
    // At least three lines tall, matching the constructor's minimum even when every hint is short.
    m_description->setMinimumSize(hint.expandedTo(QSize(0, 3 * fm.lineSpacing())));
}

void TCustomizeHotkeys::EditHotKeysBoxClick()
{
    const QListWidgetItem* line = m_list->currentItem();
    if (!line || !m_actions)
        return;
    for (TAction* action : m_actions->actions()) {
        // Only assignable commands match, so a caption shared with a tab-bar row shows the
        // assignable command's word and hint.
        if (!action->isAssignable() || action->caption() != line->text())
            continue;
        // Showing the shortcut is not a change of it.
        const QSignalBlocker block(m_keys);
        m_keys->setEditText(ShortCutToText(action->shortCut()));
        // The label breaks lines at LF; the wrapped text ends its lines in CR LF.
        m_description->setText(
            WrapText(action->hint(), 40).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        break;
    }
}

void TCustomizeHotkeys::EditHotKeysEditBoxChange()
{
    const QListWidgetItem* line = m_list->currentItem();
    if (!line || !m_actions)
        return;
    // Runs on each edit, so partial text is assigned too. For example, "Alt+" names no key, reads
    // as 0 and clears the shortcut until the key name follows.
    const ShortcutWord shortCut = TextToShortCut(m_keys->currentText());
    // Matches every command with this caption, assignable or not, so DuplicateTab and
    // DuplicateTabFromTabBar, both captioned "复制标签", get the same word.
    for (TAction* action : m_actions->actions())
        if (action->caption() == line->text())
            action->setShortCut(shortCut);
}

void TCustomizeHotkeys::HotkeysOkButtonClick()
{
    // Dropping the list makes any edit signal that arrives while the dialog closes do nothing.
    m_actions = nullptr;
    accept();
}
