/*
 * Lays out a titled slider over OK and Abbrechen, with range and start value given by the derived
 * window. Moves reach the owner through OnChange; the buttons only set the dialog result.
 */
#include "gui/editor/frmimageeditorslider.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "system/exception.h"

namespace kvr {

TFrmImageEditorSlider::TFrmImageEditorSlider(QWidget* parent, Qt::WindowFlags flags, const QString& title,
                                             int minimum, int maximum, int value)
    : QDialog(parent, flags)
{
    setWindowTitle(title);
    m_trackBar = new QSlider(Qt::Horizontal, this);
    // The range must come before the value: a new QSlider spans 0 to 99 and would cut a start
    // value of 120 to 99.
    m_trackBar->setRange(minimum, maximum);
    m_trackBar->setValue(value);
    m_trackBar->setTickInterval(10);
    m_trackBar->setTickPosition(QSlider::TicksBelow);
    m_trackBar->setMinimumWidth(220);
    m_btnApply = new QPushButton(QStringLiteral("&OK"), this);
    m_btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnApply);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_trackBar);
    layout->addLayout(buttons);
    connect(m_trackBar, &QSlider::valueChanged, this, [this] {
        GuardEntry([this] {
            if (OnChange)
                OnChange();
        });
    });
    // Neither button touches the slider, so after Abbrechen Value() still returns the last
    // position, not the start value.
    connect(m_btnApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmImageEditorSlider::Value() const
{
    return m_trackBar->value();
}

// Setting the value already shown emits no valueChanged, so OnChange stays silent.
void TFrmImageEditorSlider::SetValue(int value)
{
    m_trackBar->setValue(value);
}

} // namespace kvr
