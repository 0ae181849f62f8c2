#pragma once

// The level window of the red-eye tool.

#include <functional>

#include <QDialog>

class QSlider;
class QPushButton;

namespace kvr {

/// A small stay-on-top window with the red-eye level (20 to 120) and OK / Abbrechen.
class TFrmImageEditorRedEye : public QDialog
{
public:
    explicit TFrmImageEditorRedEye(QWidget* parent = nullptr);

    int Level() const;
    void SetLevel(int level);
    /// Called whenever the level moves.
    std::function<void()> OnChange;

    QPushButton* ApplyButton() const { return m_btnApply; }
    QPushButton* CancelButton() const { return m_btnCancel; }

private:
    QSlider* m_trackBar = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace kvr
