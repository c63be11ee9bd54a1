#pragma once
// The settings dialog ("设置"): the ten on/off settings by title, the selected one's
// description, its value as two radio buttons and its factory default as a glow on
// one of them. Every click goes into the store at once; OK pushes the settings with
// a visible effect into the main window. There is no cancel.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class GlowLabel;
class GlowRadioButton;
class TVorlaSettings;

class TCustomizeSettings : public QDialog {
    Q_OBJECT
public:
    explicit TCustomizeSettings(QWidget* parent = nullptr);

    /// Fills the list from the store and shows the first setting.
    void FillList(TVorlaSettings* settings);
    /// Shows the selected setting; nothing when no line is selected.
    void EditSettingsBoxClick();
    void SettingTrueRadioBtnClick();
    void SettingFalseRadioBtnClick();
    /// Applies the settings and closes.
    void SettingsOkButtonClick();

public slots:
    /// Closing is only possible through OK.
    void reject() override {}

private:
    void setSelected(bool value);

    TVorlaSettings* m_settings = nullptr;
    QListWidget* m_list;
    QLabel* m_description;
    GlowRadioButton* m_trueRadio;
    GlowRadioButton* m_falseRadio;
    GlowLabel* m_defaultLabel;
    QPushButton* m_ok;
};
