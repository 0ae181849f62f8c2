#pragma once

// The window of the brightness tool.

#include <functional>

#include <QDialog>

class QSlider;
class QPushButton;

namespace kvr {

/// A small modal tool window with the brightness offset (-255 to 255) and OK / Abbrechen.
class TFrmImageEditorBrightness : public QDialog
{
public:
    explicit TFrmImageEditorBrightness(QWidget* parent = nullptr);

    int Offset() const;
    void SetOffset(int offset);
    /// Called whenever the offset moves.
    std::function<void()> OnChange;

    QPushButton* ApplyButton() const { return m_btnApply; }
    QPushButton* CancelButton() const { return m_btnCancel; }

private:
    QSlider* m_trackBar = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace kvr
