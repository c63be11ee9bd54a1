#pragma once
// A radio button and a label whose caption can carry a yellow glow below and to the
// right: the settings dialog marks a setting's factory default with it.

#include <QLabel>
#include <QRadioButton>

/// The colour of the glow.
inline constexpr QRgb GlowColor = qRgb(255, 230, 0);

class GlowRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit GlowRadioButton(const QString& text, QWidget* parent = nullptr);
    bool glow() const { return m_glow; }
    void setGlow(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_glow = false;
};

class GlowLabel : public QLabel {
    Q_OBJECT
public:
    explicit GlowLabel(const QString& text, QWidget* parent = nullptr);
    bool glow() const { return m_glow; }
    void setGlow(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_glow = true;
};
