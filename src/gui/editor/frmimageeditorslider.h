#pragma once

// The small tool window of one value on a slider, with OK and Abbrechen.

#include <functional>

#include <QDialog>

class QSlider;
class QPushButton;

namespace kvr {

/// A tool window with one slider between `minimum` and `maximum` and OK / Abbrechen; the brightness and
/// red-eye tools set their value with it.
class TFrmImageEditorSlider : public QDialog
{
public:
    TFrmImageEditorSlider(QWidget* parent, Qt::WindowFlags flags, const QString& title, int minimum,
                          int maximum, int value);

    int Value() const;
    void SetValue(int value);
    /// Called whenever the value moves.
    std::function<void()> OnChange;

    QPushButton* ApplyButton() const { return m_btnApply; }
    QPushButton* CancelButton() const { return m_btnCancel; }

private:
    QSlider* m_trackBar = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace kvr
