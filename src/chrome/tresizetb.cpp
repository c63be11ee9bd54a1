/*
 * Sizes one toolbar's box from a percentage. The slider and the edit box hold the same number, and
 * a change to either sizes the box at once through Apply. The box comes from the boxOf callback,
 * using the Tag that setResizeSize last set.
 */
#include "chrome/tresizetb.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// num / den rounded to the nearest integer, a half to the even one (den > 0).
int roundHalfEven(qint64 num, qint64 den)
{
    // C++ division truncates toward zero, so a negative remainder is moved into 0..den-1 by
    // lowering the quotient: -250/100 gives q -2, r -50, which becomes q -3, r 50.
    qint64 q = num / den;
    qint64 r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    // Rounds up past a half, and at exactly a half only from an odd quotient: 250/100 stays 2,
    // while 350/100 becomes 4.
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return int(q);
}

} // namespace

int TResizeTB::percentageOf(int width, int reference)
{
    // A reference of zero or less gives 100; otherwise width 150 of reference 200 gives 15000/200
    // = 75.
    return reference > 0 ? roundHalfEven(qint64(width) * 100, reference) : 100;
}

int TResizeTB::widthOf(int reference, int percentage)
{
    return roundHalfEven(qint64(reference) * percentage, 100);
}

TResizeTB::TResizeTB(std::function<QWidget*(int)> boxOf, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_boxOf(std::move(boxOf))
{
    setObjectName(QStringLiteral("ResizeTB"));
    setWindowTitle(QStringLiteral("调整工具栏大小"));
    auto* group = new QGroupBox(QStringLiteral("调整大小"), this);
    group->setObjectName(QStringLiteral("ResizeGroupBox"));
    m_slider = new QSlider(Qt::Horizontal, group);
    m_slider->setObjectName(QStringLiteral("ResizetoolbarSlider"));
    m_slider->setRange(10, 500);
    m_slider->setTickInterval(25);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setValue(10);
    m_slider->setMinimumWidth(220);
    m_edit = new QLineEdit(group);
    m_edit->setObjectName(QStringLiteral("ResizeToolbarEdit"));
    m_edit->setFixedWidth(48);
    auto* percent = new QLabel(QStringLiteral("%"), group);
    percent->setObjectName(QStringLiteral("Label1"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_slider, 1);
    row->addWidget(m_edit);
    row->addWidget(percent);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ResizeOkButton"));
    ok->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ok, 0, Qt::AlignRight);

    connect(m_slider, &QSlider::valueChanged, this, &TResizeTB::ResizetoolbarSliderChange);
    // Enter applies the typed number and goes no further (the dialog stays).
    connect(m_edit, &QLineEdit::returnPressed, this, &TResizeTB::Apply);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TResizeTB::setResizeSize(int tag, int percentage)
{
    m_edit->setText(QString::number(percentage));
    m_tag = tag;
    // m_tag is already set because the slider's change signal sizes the box of m_tag. A percentage
    // equal to the slider's current value emits no change and sizes nothing. One outside 10 to 500
    // is clamped, and the edit box then shows the clamped number.
    m_slider->setValue(percentage);
}

void TResizeTB::ResizetoolbarSliderChange()
{
    m_edit->setText(QString::number(m_slider->value()));
    Apply();
}

void TResizeTB::Apply()
{
    bool ok = false;
    const int typed = m_edit->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    // The slider clamps out-of-range numbers, so a typed 700 sizes the box at 500%. A changed
    // value also runs ResizetoolbarSliderChange, which writes the slider's number back to the edit
    // box.
    m_slider->setValue(typed);
    QWidget* box = m_boxOf ? m_boxOf(m_tag) : nullptr;
    if (!box)
        return;
    box->setFixedWidth(widthOf(box->property("Tag").toInt(), m_slider->value()));
}
