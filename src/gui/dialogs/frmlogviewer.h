#pragma once

// The window that shows the day's log.

#include <QDialog>

class QPlainTextEdit;

namespace kvr {

class TFrmFileOpenDialog;

/// The window "LogViewer": a log file read as UTF-8 in a read-only view without word wrap, copied to
/// the clipboard or saved elsewhere as a copy.
class TFrmLogViewer : public QDialog
{
public:
    explicit TFrmLogViewer(QWidget* parent = nullptr);

    /// Shows `fileName` (the main window passes today's log) modally.
    int ShowLog(const QString& fileName);
    /// Reads `fileName` into the view; a file that cannot be read shows why.
    void LoadFile(const QString& fileName);
    QString Text() const;

    /// Puts the whole text on the clipboard and says so.
    void CopyToClipboard();
    /// Asks for a file with the program's chooser and saves the text there.
    void SaveAs();
    /// Writes the text to `fileName` (replacing it whole); raises on failure.
    void SaveTo(const QString& fileName) const;
    /// Sets the chooser up for saving a log: caption, a ".log" name, save mode from the desktop.
    static void ConfigureSaveDialog(TFrmFileOpenDialog& dialog, bool wine);

private:
    QPlainTextEdit* m_cxMemo1 = nullptr;
};

} // namespace kvr
