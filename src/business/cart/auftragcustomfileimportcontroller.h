#pragma once

// The import of the order's outside files when the customer leaves the file selection.

#include <functional>
#include <vector>

#include <QImage>
#include <QString>

namespace kvr {

class TAuftrag;
class TAuftragFilenameNummernkreis;
class TImageColorspaceConversion;

/// Runs the file import over the order on a worker thread, with the status popup's progress and cancel
/// for more than one file, stops the action with a message naming every file that is missing or could
/// not be copied, and keeps the thumbnails of the program's own positions in the temp folder's "thumbs".
class TAuftragCustomFileImportController
{
public:
    /// The tile picture of a system position, saved as "thumbs/<file name>.jpg".
    struct TThumbnail
    {
        QString fileName;
        QImage image;
    };

    /// `conversion` (not owned, may be null) converts Adobe RGB images when `conversionActive`.
    TAuftragCustomFileImportController(QString tempFolder, const TImageColorspaceConversion* conversion,
                                       bool conversionActive);

    /// Nothing unless an image position is pending. The popup's progress runs from `progressStart` to
    /// 100. Raises the silent abort "Some Files were missing" after telling the user about failures.
    /// A cancel in the popup raises the silent abort "Import aborted"; what was copied stays imported.
    void Execute(TAuftrag& auftrag, int progressStart, TAuftragFilenameNummernkreis& counter,
                 const std::vector<TThumbnail>& thumbnails = {});
    /// Told when the copying starts and ends, so that the caller's window takes no input meanwhile.
    void SetOnBusy(std::function<void(bool busy)> onBusy) { m_onBusy = std::move(onBusy); }

    /// Saves each thumbnail as a JPEG named after its file with the extension ".jpg" in
    /// `folder`, which is created when missing.
    static void SaveThumbnails(const QString& folder, const std::vector<TThumbnail>& thumbnails);

private:
    QString m_tempFolder;
    const TImageColorspaceConversion* m_conversion;
    bool m_conversionActive;
    std::function<void(bool)> m_onBusy;
};

} // namespace kvr
