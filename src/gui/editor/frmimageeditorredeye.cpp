/*
 * Builds a stay-on-top dialog around one slider and reports its moves through OnChange while the
 * window is still open. The slider holds the only copy of the level, so Level() gives the current
 * position whichever button closed the dialog.
 */
#include "gui/editor/frmimageeditorredeye.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "system/exception.h"

namespace kvr {

TFrmImageEditorRedEye::TFrmImageEditorRedEye(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Level"));
    m_trackBar = new QSlider(Qt::Horizontal, this);
    m_trackBar->setRange(20, 120);
    m_trackBar->setValue(60);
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
    // Connected after setValue(60), so the start value raises no OnChange; an empty callback is
    // skipped.
    connect(m_trackBar, &QSlider::valueChanged, this, [this] {
        GuardEntry([this] {
            if (OnChange)
                OnChange();
        });
    });
    connect(m_btnApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmImageEditorRedEye::Level() const
{
    return m_trackBar->value();
}

// The slider clamps to 20..120, so 150 becomes 120; a changed level runs OnChange before this
// returns.
void TFrmImageEditorRedEye::SetLevel(int level)
{
    m_trackBar->setValue(level);
}

} // namespace kvr
