#pragma once

// The import of the order's outside files when the customer leaves the file selection.

#include <QString>

namespace kvr {

class TAuftrag;
class TAuftragFilenameNummernkreis;
class TImageColorspaceConversion;

/// Runs the file import over the order with the status popup for more than one file, and stops the
/// action with a message naming every file that is missing or could not be copied.
class TAuftragCustomFileImportController
{
public:
    /// `conversion` (not owned, may be null) converts Adobe RGB images when `conversionActive`.
    TAuftragCustomFileImportController(QString tempFolder, const TImageColorspaceConversion* conversion,
                                       bool conversionActive);

    /// Nothing unless an image position is pending. The popup's progress runs from `progressStart` to
    /// 100. Raises the silent abort "Some Files were missing" after telling the user about failures.
    void Execute(TAuftrag& auftrag, int progressStart, TAuftragFilenameNummernkreis& counter);

private:
    QString m_tempFolder;
    const TImageColorspaceConversion* m_conversion;
    bool m_conversionActive;
};

} // namespace kvr
