#pragma once
// The preferences dialog ("默认"): the inactive pane's colour, the folder new tabs
// open, the layout opened at start-up and the side of the tab bar. Every change goes
// into the store at once; the tab side also takes effect at once, the colour at OK.
// There is no cancel.

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <functional>
#include <optional>

class QComboBox;
class QRadioButton;
class TDblClickTabControl;
class ShellFolderBox;
class TVorlaPrefs;

/// A swatch of one colour that reports any mouse button pressed on it.
class ColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor& colour);
    void setCaption(const QString& caption);

signals:
    void mouseDown();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_caption;
};

class TCustomizePreferences : public QDialog {
    Q_OBJECT
public:
    /// Runs the colour picker on a starting colour; nullopt when the user cancels.
    using ColorPicker =
        std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

    /// The colour the picker starts on until the user confirms one: 14540253.
    static constexpr int PickerStartColor = 14540253;
    /// The colour of the "重置" swatch: 15658734.
    static constexpr int DefaultInactiveColor = 15658734;

    /// layoutNames are the names of the main window's layouts list, in its order;
    /// tabSet is the tab control whose side the radio buttons set.
    TCustomizePreferences(QWidget* parent, const QStringList& layoutNames,
                          TDblClickTabControl* tabSet);

    /// Replaces the system colour picker (tests hand in their own).
    void setColorPicker(ColorPicker picker) { m_picker = std::move(picker); }

    void Init(TVorlaPrefs* prefs);
    void InactiveBrowserColorShapeMouseDown();
    void InactiveBrowserDefaultMouseDown();
    void NewTabDefaultPathPathChange();
    void DefaultLayoutChange();
    void TabAlignmentRadioClick(QRadioButton* radio);
    void SettingsOkButtonClick();

public slots:
    /// Closing is only possible through OK.
    void reject() override {}

private:
    TVorlaPrefs* m_prefs = nullptr;
    QStringList m_layoutNames;
    TDblClickTabControl* m_tabSet;
    ColorPicker m_picker;
    QColor m_pickerColor;
    ShellFolderBox* m_folderBox;
    QComboBox* m_layoutBox;
    ColorSwatch* m_colorShape;
    ColorSwatch* m_defaultShape;
    QList<QRadioButton*> m_sideRadios;
};
