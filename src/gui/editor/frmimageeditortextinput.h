#pragma once

// The window of the text tool.

#include <functional>

#include <QDialog>
#include <QStringList>

#include "gui/editor/imageeditortextsettings.h"

class QComboBox;
class QFontComboBox;
class QPlainTextEdit;
class QToolButton;
class QPushButton;

namespace kvr {

/// A stay-on-top window where the customer types the text and chooses its font, colour, size,
/// alignment and direction; an accepted text is remembered for the next one.
class TFrmImageEditorTextInput : public QDialog
{
public:
    explicit TFrmImageEditorTextInput(QWidget* parent = nullptr);

    /// The sizes offered: 30..150 in steps of 2, 8, 16 and 24.
    static QList<int> FontSizes();

    int GetFontSize() const;
    /// Selects the largest offered size not above `size`; nothing changes when every one is larger.
    void SelectFontSizeAtMost(int size);
    /// Applies the remembered settings when a text was accepted before.
    void RestoreSettings();

    /// The lines to draw: one more, empty, when the text ends with a line break; one for an empty text.
    QStringList Lines() const;
    int LineCount() const { return static_cast<int>(Lines().size()); }
    bool TextFocused() const;
    /// Font, size, colour, alignment and direction as chosen now.
    TImageEditorTextSettings Settings() const;

    void SetAlignment(int alignment);
    void SetDirection(int direction);

    /// Called whenever the text or one of its choices changes.
    std::function<void()> OnChange;

    QPlainTextEdit* Memo() const { return m_edtTextInput; }
    QPushButton* ApplyButton() const { return m_btnApply; }
    QPushButton* CancelButton() const { return m_btnCancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FireChange();
    void Accept();

    QPlainTextEdit* m_edtTextInput = nullptr;
    QFontComboBox* m_cbxFont = nullptr;
    QComboBox* m_cbxColor = nullptr;
    QComboBox* m_cbxFontSize = nullptr;
    QToolButton* m_btnAlignLeft = nullptr;
    QToolButton* m_btnAlignCenter = nullptr;
    QToolButton* m_btnAlignRight = nullptr;
    QToolButton* m_btnFontDirectionBottomUp = nullptr;
    QToolButton* m_btnFontDirectionUpBottom = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnCancel = nullptr;
    unsigned char m_alignment = TImageEditorTextSettings::AlignLeft;
    unsigned char m_direction = TImageEditorTextSettings::Horizontal;
};

} // namespace kvr
