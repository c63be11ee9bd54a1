/*
 * Runs the preferences dialog for the default folder, the default tab group, the inactive tab
 * window colour and the tab side. Each control writes its preference into TVorlaPrefs the moment
 * it changes, and the tab side also goes straight to the tab control; OK calls Apply and closes.
 * Init must run first, since every handler leaves preferences alone while m_prefs is null.
 * ColorSwatch is the clickable colour box used both for the current colour and for the reset
 * button.
 */
#include "customize/tcustomizepreferences.h"

#include "customize/shellfolderbox.h"
#include "stores/colornumber.h"
#include "stores/tvorlaprefs.h"
#include "tabs/tdblclicktabcontrol.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// First entry of the layout box, standing for no default group. It is stored as an empty string,
// never under its own text.
const QString NoLayout = QStringLiteral("<无群组>");

std::optional<QColor> systemColorPicker(const QColor& initial, QWidget* parent)
{
    // QColorDialog returns an invalid colour when cancelled; that becomes nullopt, so the caller
    // keeps the old colour.
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setColor(const QColor& colour)
{
    m_color = colour;
    update();
}

void ColorSwatch::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

// Accepting the press keeps it from reaching the parent; the dialog reacts to mouseDown at press
// time rather than to a release.
void ColorSwatch::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseDown();
}

void ColorSwatch::paintEvent(QPaintEvent* event)
{
    {
        // The painter is scoped so that it ends before QFrame draws the box border over the filled
        // colour.
        QPainter painter(this);
        painter.fillRect(contentsRect(), m_color);
        if (!m_caption.isEmpty()) {
            // The caption is drawn white on a dark fill and black on a light one, split at
            // lightness 128.
            painter.setPen(m_color.lightness() < 128 ? Qt::white : Qt::black);
            painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
        }
    }
    QFrame::paintEvent(event);
}

TCustomizePreferences::TCustomizePreferences(QWidget* parent, const QStringList& layoutNames,
                                             TDblClickTabControl* tabSet)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_layoutNames(layoutNames), m_tabSet(tabSet), m_picker(systemColorPicker),
      m_pickerColor(colorFromNumber(PickerStartColor))
{
    setObjectName(QStringLiteral("CustomizePreferences"));
    setWindowTitle(QStringLiteral("默认"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* folderGroup = new QGroupBox(QStringLiteral("默认打开文件夹"), this);
    m_folderBox = new ShellFolderBox(folderGroup);
    m_folderBox->setObjectName(QStringLiteral("NewTabDefaultPath"));
    (new QVBoxLayout(folderGroup))->addWidget(m_folderBox);
    layout->addWidget(folderGroup);

    auto* layoutGroup = new QGroupBox(QStringLiteral("默认标签群组"), this);
    m_layoutBox = new QComboBox(layoutGroup);
    m_layoutBox->setObjectName(QStringLiteral("DefaultLayout"));
    m_layoutBox->setEditable(false);
    (new QVBoxLayout(layoutGroup))->addWidget(m_layoutBox);
    layout->addWidget(layoutGroup);

    auto* colorGroup = new QGroupBox(QStringLiteral("未激活标签窗口颜色"), this);
    m_colorShape = new ColorSwatch(colorGroup);
    m_colorShape->setObjectName(QStringLiteral("InactiveBrowserColorShape"));
    m_colorShape->setFixedSize(40, 24);
    auto* hint = new QLabel(QStringLiteral("点击更改颜色"), colorGroup);
    m_defaultShape = new ColorSwatch(colorGroup);
    m_defaultShape->setObjectName(QStringLiteral("InactiveBrowserDefault"));
    m_defaultShape->setColor(colorFromNumber(DefaultInactiveColor));
    m_defaultShape->setCaption(QStringLiteral("重置"));
    m_defaultShape->setFixedSize(36, 18);
    auto* colorLayout = new QHBoxLayout(colorGroup);
    colorLayout->addWidget(m_colorShape);
    colorLayout->addWidget(hint);
    colorLayout->addStretch();
    colorLayout->addWidget(m_defaultShape);
    layout->addWidget(colorGroup);

    auto* sideGroup = new QGroupBox(QStringLiteral("标签位置"), this);
    auto* sideLayout = new QHBoxLayout(sideGroup);
    const struct {
        const char* name;
        const char* caption;
    } sides[] = {{"TOTopRadio", "顶部"},
                 {"TOBottomRadio", "底部"},
                 {"TOLeftRadio", "左侧"},
                 {"TORightRadio", "右侧"}};
    for (int side = 0; side < 4; ++side) {
        auto* radio = new QRadioButton(QString::fromUtf8(sides[side].caption), sideGroup);
        radio->setObjectName(QString::fromLatin1(sides[side].name));
        // The Tag is the radio's index in m_sideRadios, from 0 for top to 3 for right, and it is
        // also the number stored as TabAlignment.
        radio->setProperty("Tag", side);
        sideLayout->addWidget(radio);
        m_sideRadios << radio;
        connect(radio, &QRadioButton::clicked, this,
                [this, radio] { TabAlignmentRadioClick(radio); });
    }
    layout->addWidget(sideGroup);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("SettingsOkButton"));
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);

    connect(m_folderBox, &ShellFolderBox::PathChange, this,
            &TCustomizePreferences::NewTabDefaultPathPathChange);
    // activated fires only on a user choice, so filling the box in Init writes nothing back.
    connect(m_layoutBox, &QComboBox::activated, this, &TCustomizePreferences::DefaultLayoutChange);
    connect(m_colorShape, &ColorSwatch::mouseDown, this,
            &TCustomizePreferences::InactiveBrowserColorShapeMouseDown);
    connect(m_defaultShape, &ColorSwatch::mouseDown, this,
            &TCustomizePreferences::InactiveBrowserDefaultMouseDown);
    connect(ok, &QPushButton::clicked, this, &TCustomizePreferences::SettingsOkButtonClick);
}

void TCustomizePreferences::Init(TVorlaPrefs* prefs)
{
    m_prefs = prefs;
    m_colorShape->setColor(colorFromNumber(prefs->GetInt(PrefKey::InactiveBrowserColor)));

    // A folder that exists is reported back by the box, which rewrites both names.
    m_folderBox->setPath(prefText(prefs->GetPref(PrefKey::NewTabDefaultFolder).Value2));

    m_layoutBox->clear();
    m_layoutBox->addItem(NoLayout);
    m_layoutBox->addItems(m_layoutNames);
    const QString wanted = prefText(prefs->GetValue(PrefKey::DefaultLayout));
    // A saved name that the box lacks, including an empty one, leaves index 0 selected, which is
    // the no-group entry.
    int selected = 0;
    for (int i = 0; i < m_layoutBox->count(); ++i)
        if (m_layoutBox->itemText(i) == wanted)
            selected = i; // the last of equal names
    m_layoutBox->setCurrentIndex(selected);

    bool ok = false;
    const int side = prefInt(prefs->GetValue(PrefKey::TabAlignment), &ok);
    // A value that is not a number, or that lies outside 0 to 3, leaves every radio unchecked.
    if (ok && side >= 0 && side < m_sideRadios.size())
        m_sideRadios[side]->setChecked(true);
}

void TCustomizePreferences::InactiveBrowserColorShapeMouseDown()
{
    // The picker opens at m_pickerColor, which is the last colour chosen here or else
    // PickerStartColor, not at the swatch's colour from Init or from a reset.
    if (const std::optional<QColor> chosen = m_picker(m_pickerColor, this)) {
        m_pickerColor = *chosen;
        m_colorShape->setColor(*chosen);
    }
    // Written even when the picker was cancelled. In that case the swatch still holds the earlier
    // colour, so that colour is what gets stored.
    if (m_prefs)
        m_prefs->SetValue(PrefKey::InactiveBrowserColor, colorNumber(m_colorShape->color()));
}

void TCustomizePreferences::InactiveBrowserDefaultMouseDown()
{
    // Reset copies the default swatch's colour and leaves m_pickerColor untouched.
    m_colorShape->setColor(m_defaultShape->color());
    if (m_prefs)
        m_prefs->SetValue(PrefKey::InactiveBrowserColor, colorNumber(m_defaultShape->color()));
}

void TCustomizePreferences::NewTabDefaultPathPathChange()
{
    if (!m_prefs)
        return;
    const ShellFolder folder = m_folderBox->folder();
    // The display name goes to Value and the parsing name to Value2, which is the one Init reads
    // back into the box.
    m_prefs->SetValue(PrefKey::NewTabDefaultFolder, folder.displayName());
    m_prefs->SetValue2(PrefKey::NewTabDefaultFolder, folder.parsingName());
}

void TCustomizePreferences::DefaultLayoutChange()
{
    if (!m_prefs)
        return;
    const QString chosen = m_layoutBox->currentText();
    m_prefs->SetValue(PrefKey::DefaultLayout, chosen == NoLayout ? QString() : chosen);
}

void TCustomizePreferences::TabAlignmentRadioClick(QRadioButton* radio)
{
    const int side = radio->property("Tag").toInt();
    if (m_prefs)
        m_prefs->SetValue(PrefKey::TabAlignment, side);
    // The tab control moves at once, not on OK; a Tag that tabSideFromNumber does not map leaves
    // it unchanged.
    if (const auto tabSide = tabSideFromNumber(side); tabSide && m_tabSet)
        m_tabSet->SetTabPosition(*tabSide);
}

void TCustomizePreferences::SettingsOkButtonClick()
{
    if (m_prefs)
        m_prefs->Apply();
    // Clearing m_prefs means signals that arrive while the dialog closes write nothing.
    m_prefs = nullptr;
    accept();
}
