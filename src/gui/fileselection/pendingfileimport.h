#pragma once

// The steps' import of the order's pending pictures, with the program's own settings.

#include <vector>

#include <QString>

#include "business/cart/auftragcustomfileimportcontroller.h"

class QWidget;

namespace kvr {

class TAuftrag;
class TImageColorspaceConversion;

/// Copies the pending pictures of an order into the temp folder as every step does: with the
/// program's file-name counter and its Adobe RGB setting, while the step's window takes no input.
class TPendingFileImport
{
public:
    TPendingFileImport() = delete;
    /// Without the application (in tests) a counter of its own is used and nothing is converted.
    /// Raises what TAuftragCustomFileImportController::Execute raises.
    static void Execute(TAuftrag& auftrag, const QString& tempFolder,
                        const TImageColorspaceConversion* conversion, QWidget* window, int progressStart = 0,
                        const std::vector<TAuftragCustomFileImportController::TThumbnail>& thumbnails = {});
};

} // namespace kvr
