#pragma once

// The progress window of cutting an order's pictures to 2:3.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kvr {

class TAuftrag;
class TPreisKatalog;

/// "Bilder in 2:3 Format konvertieren": cuts the picture files of the order's articles that allow it
/// in place to the ratio 1.5, showing the current file and the progress.
class TFrmImageCutter : public QDialog
{
public:
    explicit TFrmImageCutter(QWidget* parent = nullptr);

    /// Raises "Cannot process file on media " + the file for a picture outside the working folder.
    void Execute(const TAuftrag& auftrag, const TPreisKatalog& katalog);

    QLabel& FileNameLabel() const { return *m_lblFileName; }
    QProgressBar& Progress() const { return *m_pbFileCopy; }

private:
    QLabel* m_lblFileName;
    QProgressBar* m_pbFileCopy;
};

} // namespace kvr
