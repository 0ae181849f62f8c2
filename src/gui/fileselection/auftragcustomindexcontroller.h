#pragma once

// Making index sheets of the folder's or the cart's pictures and adding them to the order.

#include <functional>

#include <QString>

#include "business/indexprint/indexprintselection.h"

class QWidget;

namespace kvr {

class TArtikel;
class TAuftrag;
class TAuftragFilenameNummernkreis;

/// Asks for the index print's choices, draws the sheets on a worker thread with the status popup's
/// progress and cancel, and adds every sheet through the step's own adding (with its checks) as a
/// program-made system position of the chosen article.
class TAuftragCustomIndexController
{
public:
    /// Shows the choices; false when the user cancelled.
    using OptionsDialog =
        std::function<bool(TIndexPrintSelection& selection, TIndexPrintSelection::Source source)>;
    /// The step's adding of one file of `directory` (ending with a separator) to the order.
    using AddImageFile = std::function<void(const QString& directory, const QString& fileName)>;

    /// Sheets go to `tempFolder`, drawn at `dpi` and saved with `jpegQuality`.
    TAuftragCustomIndexController(QString tempFolder, int dpi, int jpegQuality);

    /// The dialog of the program unless set.
    void SetOptionsDialog(OptionsDialog dialog) { m_optionsDialog = std::move(dialog); }
    /// The window that takes no input while the sheets are drawn; may be null.
    void SetBlockedWindow(QWidget* window) { m_blocked = window; }

    /// Raises the silent abort "Printing aborted" when the user cancels the question or the drawing;
    /// a cancelled drawing leaves no sheet behind.
    void Execute(TIndexPrintSelection selection, TIndexPrintSelection::Source source, const TArtikel& artikel,
                 TAuftrag& auftrag, TAuftragFilenameNummernkreis& counter, const AddImageFile& add);

private:
    QString m_tempFolder;
    int m_dpi;
    int m_quality;
    OptionsDialog m_optionsDialog;
    QWidget* m_blocked = nullptr;
};

} // namespace kvr
