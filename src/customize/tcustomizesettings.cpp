/*
 * Builds the settings dialog and ties its widgets to a TVorlaSettings store handed in by FillList.
 * Selecting a row shows that setting's description, current value and default from the store.
 * Clicking either radio button writes the value for the current row straight back through
 * SetValueAt. OK calls Apply, drops the store pointer and accepts; reject does nothing, so OK is
 * the only way out. Every handler returns early while the pointer is null, so FillList must come
 * before any click can reach the store.
 */
#include "customize/tcustomizesettings.h"

#include "base/wraptext.h"
#include "customize/glowwidgets.h"
#include "stores/tvorlasettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TCustomizeSettings::TCustomizeSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CustomizeSettings"));
    setWindowTitle(QStringLiteral("设置"));

    auto* options = new QGroupBox(QStringLiteral("功能选项"), this);
    m_list = new QListWidget(options);
    m_list->setObjectName(QStringLiteral("EditSettingsBox"));
    (new QVBoxLayout(options))->addWidget(m_list);

    auto* about = new QGroupBox(QStringLiteral("功能描述"), this);
    m_description = new QLabel(about);
    m_description->setObjectName(QStringLiteral("DescriptionLabel"));
    // Keeps room for at least three lines of text even when the description is short, since the
    // fixed size constraint makes the dialog follow its contents.
    m_description->setMinimumHeight(3 * fontMetrics().height());
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(about))->addWidget(m_description);

    auto* value = new QGroupBox(QStringLiteral("功能设置"), this);
    m_trueRadio = new GlowRadioButton(QStringLiteral("启用"), value);
    m_trueRadio->setObjectName(QStringLiteral("SettingTrueRadioBtn"));
    m_falseRadio = new GlowRadioButton(QStringLiteral("禁用"), value);
    m_falseRadio->setObjectName(QStringLiteral("SettingFalseRadioBtn"));
    m_defaultLabel = new GlowLabel(QStringLiteral("黄色默认"), value);
    m_defaultLabel->setObjectName(QStringLiteral("DefaultLabel"));
    auto* valueLayout = new QVBoxLayout(value);
    valueLayout->addWidget(m_trueRadio);
    valueLayout->addWidget(m_falseRadio);
    valueLayout->addWidget(m_defaultLabel);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("SettingsOkButton"));
    m_ok->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(about);
    right->addWidget(value);
    right->addStretch();
    right->addWidget(m_ok, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(options);
    layout->addLayout(right);
    // SetFixedSize pins the dialog to its layout's size hint: the user cannot resize it, and it
    // resizes itself as the description text changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // currentRowChanged would also fire on clear() and setCurrentRow() inside FillList; the signal
    // blocker there keeps those emissions from reaching this handler.
    connect(m_list, &QListWidget::currentRowChanged, this,
            &TCustomizeSettings::EditSettingsBoxClick);
    connect(m_trueRadio, &QRadioButton::clicked, this,
            &TCustomizeSettings::SettingTrueRadioBtnClick);
    connect(m_falseRadio, &QRadioButton::clicked, this,
            &TCustomizeSettings::SettingFalseRadioBtnClick);
    connect(m_ok, &QPushButton::clicked, this, &TCustomizeSettings::SettingsOkButtonClick);
}

void TCustomizeSettings::FillList(TVorlaSettings* settings)
{
    m_settings = settings;
    // Signals stay blocked until FillList returns, so clear() and setCurrentRow(0) do not run
    // EditSettingsBoxClick on a half-filled list; the direct call at the end shows row 0 once.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    // Titles go in the store's row order, so a list row is also the index passed to GetValueAt and
    // SetValueAt.
    for (int row = 0; row < settings->Count; ++row)
        m_list->addItem(settings->GetSettingAt(row).Title);
    // With Count zero the list stays empty and currentRow stays -1, so EditSettingsBoxClick shows
    // nothing.
    m_list->setCurrentRow(0);
    m_list->setFocus();
    EditSettingsBoxClick();
}

void TCustomizeSettings::EditSettingsBoxClick()
{
    const int row = m_list->currentRow();
    if (!m_settings || row < 0)
        return;
    // Checking one radio unchecks the other, because both are auto-exclusive in the same group
    // box. setChecked does not emit clicked, so showing a value never writes it back to the store.
    const TVorlaSetting setting = m_settings->GetSettingAt(row);
    (m_settings->GetValueAt(row) ? m_trueRadio : m_falseRadio)->setChecked(true);
    // The label breaks lines itself at LF; the CR of each produced line end is not shown.
    m_description->setText(
        WrapText(setting.Description, 40).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The glow marks the factory default, independent of which value is currently checked.
    m_trueRadio->setGlow(setting.Default);
    m_falseRadio->setGlow(!setting.Default);
}

void TCustomizeSettings::setSelected(bool value)
{
    const int row = m_list->currentRow();
    if (m_settings && row >= 0)
        m_settings->SetValueAt(row, value);
}

void TCustomizeSettings::SettingTrueRadioBtnClick()
{
    setSelected(true);
}

void TCustomizeSettings::SettingFalseRadioBtnClick()
{
    setSelected(false);
}

void TCustomizeSettings::SettingsOkButtonClick()
{
    // Apply runs only when FillList supplied a store. Clearing the pointer afterwards makes later
    // clicks no-ops until FillList is called again.
    if (m_settings)
        m_settings->Apply();
    m_settings = nullptr;
    accept();
}
