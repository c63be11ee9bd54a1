#pragma once
// The width dialog "调整工具栏大小": sets the width of the box of one toolbar (the
// filter box, the path box, the favorites or the layouts box) as a percentage of the
// box's reference width, which the box carries in its property "Tag". Every change
// applies at once; there is no cancel.

#include <QDialog>
#include <functional>

class QLineEdit;
class QSlider;

class TResizeTB : public QDialog {
    Q_OBJECT
public:
    /// boxOf gives the box of a toolbar Tag (2, 3, 5 or 6), or nullptr.
    TResizeTB(std::function<QWidget*(int)> boxOf, QWidget* parent = nullptr);

    /// The dialog shows the percentage for the toolbar with this Tag; the slider takes
    /// it (10 to 500), which sizes the box when the slider moves.
    void setResizeSize(int tag, int percentage);
    /// Sizes the box after the edit box's number; a text that is no number changes
    /// nothing.
    void Apply();

    /// width / reference × 100, a half going to the even neighbour.
    static int percentageOf(int width, int reference);
    /// reference × percentage / 100, a half going to the even neighbour.
    static int widthOf(int reference, int percentage);

    QSlider* slider() const { return m_slider; }
    QLineEdit* edit() const { return m_edit; }

private:
    void ResizetoolbarSliderChange();

    std::function<QWidget*(int)> m_boxOf;
    QSlider* m_slider;
    QLineEdit* m_edit;
    int m_tag = -1;
};
