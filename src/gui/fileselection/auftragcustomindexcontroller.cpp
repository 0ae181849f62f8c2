/*
 * Draws index sheets from the chosen pictures and turns each sheet into a position of the order.
 * Execute asks for the options, computes the page geometry from the article's size, and lets the
 * printer write the sheets under a status window. Each sheet then goes through the add callback
 * and is renamed with a number from the counter. Sheet files are removed when drawing fails, and
 * those not yet added are removed when adding fails.
 */
#include "gui/fileselection/auftragcustomindexcontroller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/cart/cancelablestatuswork.h"
#include "business/cart/istatuswindow.h"
#include "business/catalogue/artikel.h"
#include "business/indexprint/auftragindexprinter.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/fileselection/frmauftragcustomindexprintdlg.h"
#include "gui/fileselection/windowbusy.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

TAuftragCustomIndexController::TAuftragCustomIndexController(QString tempFolder, int dpi, int jpegQuality)
    : m_tempFolder(std::move(tempFolder)), m_dpi(dpi), m_quality(jpegQuality)
{
}

namespace {

// The callback returns nothing, so the new position is taken to be the last one in the order and
// confirmed by its file name. Without that comparison, a callback that added nothing would let an
// older position be renamed.
void AddPage(const QString& page, TAuftrag& auftrag, TAuftragFilenameNummernkreis& counter,
             const TAuftragCustomIndexController::AddImageFile& add)
{
    const QFileInfo info(page);
    add(info.path() + QLatin1Char('/'), info.fileName());
    const auto& positions = auftrag.Positionen();
    auto* added = positions.IsEmpty()
                      ? nullptr
                      : dynamic_cast<TAuftragPositionBild*>(positions.GetItem(positions.Count() - 1).get());
    if (added == nullptr || added->Filename() != info.fileName())
        throw Exception(QStringLiteral("Could not locate position added"));
    // With 12 from the counter, sheet.jpg becomes 12-sheet.jpg. The file is renamed before the
    // position gets the new name, so a failed rename leaves the position's name unchanged.
    const QString name = QString::number(counter.Next()) + QLatin1Char('-') + info.fileName();
    if (!QFile::rename(page, QDir(info.path()).filePath(name)))
        throw Exception(QStringLiteral("Error renaming File ") + page);
    added->SetFilename(name);
    added->SetFileState(TAuftragPositionFileState::fsCreated);
    added->SetSystemPosition(true);
}

} // namespace

void TAuftragCustomIndexController::Execute(TIndexPrintSelection selection,
                                            TIndexPrintSelection::Source source, const TArtikel& artikel,
                                            TAuftrag& auftrag, TAuftragFilenameNummernkreis& counter,
                                            const AddImageFile& add)
{
    // The selection was passed by value, so the dialog changes this copy and not the caller's
    // object.
    const bool answered = m_optionsDialog ? m_optionsDialog(selection, source)
                                          : TFrmAuftragCustomIndexPrintDlg::Ask(selection, source, m_blocked);
    if (!answered)
        throw SilentAbort(QStringLiteral("Printing aborted"));
    const TIndexPageGeometry geometry = TIndexPageGeometry::Compute(artikel.Width(), artikel.Height(), m_dpi,
                                                                    selection.CdCover(), selection.Format());
    const QStringList files = selection.Files();

    // The printer lives outside the block because its pages are needed afterwards. The block ends
    // before any sheet is added, so the wait cursor and the status window are gone when the
    // callback runs its checks.
    TAuftragIndexPrinter printer(m_tempFolder, m_quality);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Override cursors are stacked, so each one set needs one restore; the destructor does
        // this on the exception path as well.
        struct Restore
        {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        std::unique_ptr<IStatusWindow> status = CreateStatusWindow();
        status->SetTitle(QStringLiteral("Index Print berechnen"));
        status->SetStatusText(QString());
        status->SetProgress(0);
        status->Show();
        TCancelableStatusWork work(status.get());
        printer.SetCancel(&work.Cancelled());
        try {
            work.Run(
                [&] {
                    printer.Execute(files, geometry, [&work](const TAuftragIndexPrinter& sender) {
                        work.Report(sender.CurrentFile(), sender.Progress());
                    });
                },
                TWindowBusy::For(m_blocked));
        } catch (...) {
            // The sheets of a stopped run are the program's own and go with it.
            for (const QString& page : printer.Pages())
                QFile::remove(page);
            status->Hide();
            throw;
        }
        status->Hide();
    }

    // Counts the sheets that became positions. If the second of three fails, added is 1 and the
    // pages at index 1 and 2 are removed, while the first keeps its position and file.
    int added = 0;
    try {
        for (const QString& page : printer.Pages()) {
            AddPage(page, auftrag, counter, add);
            ++added;
        }
    } catch (...) {
        // Sheets that did not become positions are not left behind.
        for (int i = added; i < printer.Pages().size(); ++i)
            QFile::remove(printer.Pages()[i]);
        throw;
    }
    if (printer.Pages().isEmpty())
        ShowInformation(QStringLiteral("Es wurden keine Positionen für den IndexPrint gefunden."));
}

} // namespace kvr
