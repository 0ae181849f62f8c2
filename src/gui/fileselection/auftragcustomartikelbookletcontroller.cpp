/*
 * Offers the customer bound books in place of single pictures and carries out the exchange in the
 * order. Execute picks the candidate positions, lets the composer check them, asks through the
 * dialog, and runs the composer under a status window while the blocked window is held busy. Only
 * then are the generated positions appended, the prices checked and the source pictures removed.
 * As removal comes last, a refusal, a cancel or a failed build leaves the source positions in the
 * order.
 */
#include "gui/fileselection/auftragcustomartikelbookletcontroller.h"

#include <algorithm>

#include <QFile>

#include "business/booklet/auftragartikelbookletcomposer.h"
#include "business/cart/cancelablestatuswork.h"
#include "business/cart/istatuswindow.h"
#include "business/catalogue/artikelbooklet.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/pricing/auftragpreispruefer.h"
#include "gui/fileselection/auftragcustomaddcontroller.h"
#include "gui/fileselection/frmauftragcustomartikelbookletdlg.h"
#include "gui/fileselection/windowbusy.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

// The composer is built from the members because the parameters have already been moved from;
// those members must therefore stay declared before m_composer. Its last argument is false here,
// while the offer dialog passes true for its preview composer.
TAuftragCustomArtikelBookletController::TAuftragCustomArtikelBookletController(
    std::shared_ptr<const TArtikelKatalog> katalog, QString tempFolder, QString artikelFolder,
    TAuftragFilenameNummernkreis& counter)
    : m_katalog(std::move(katalog)), m_tempFolder(std::move(tempFolder)),
      m_artikelFolder(std::move(artikelFolder)), m_counter(counter),
      m_composer(
          std::make_unique<TAuftragArtikelBookletComposer>(m_katalog, m_tempFolder, m_artikelFolder, false))
{
}

TAuftragCustomArtikelBookletController::~TAuftragCustomArtikelBookletController() = default;

TAuftragCustomArtikelBookletController::Positions
TAuftragCustomArtikelBookletController::NewPositions(const std::vector<TTile>& tiles, const TAuftrag& auftrag,
                                                     const QStringList& rememberedGuids)
{
    const auto images = auftrag.GetBildPositionen();
    Positions result;
    for (const TTile& tile : tiles) {
        // Selection overrides the remembered list. With tiles A (remembered, not selected), B
        // (remembered, selected) and C (not remembered), the result is B and C. The Guid is read
        // before the order is searched, so a non-null pointer must refer to a living position.
        if (tile.position == nullptr || (rememberedGuids.contains(tile.position->Guid()) && !tile.selected))
            continue;
        // A tile holds a bare pointer; the search finds the order's shared pointer to the same
        // object. A position that is no longer among the order's pictures is left out.
        const auto found = std::find_if(images.begin(), images.end(),
                                        [&](const auto& image) { return image.get() == tile.position; });
        if (found != images.end())
            result.push_back(*found);
    }
    return result;
}

void TAuftragCustomArtikelBookletController::Execute(const std::vector<TTile>& tiles, TAuftrag& auftrag,
                                                     const QStringList& rememberedGuids)
{
    try {
        const Positions positions = NewPositions(tiles, auftrag, rememberedGuids);
        const TAuftragFototaschenbuchCheckResult result = m_composer->Check(positions);
        TLogFile::Instance().Log(QStringLiteral("%1.Execute - composer check = %2, force = %3")
                                     .arg(ClassName(), CheckResultName(result), QStringLiteral("0")),
                                 TLogLevel::Information);
        // Booklet() is only dereferenced once the check has answered crReady, so the order of the
        // two conditions matters.
        if (result != TAuftragFototaschenbuchCheckResult::crReady || !m_composer->Booklet()->AutoSuggest())
            return;
        QString title;
        const Answer answer = m_dialog ? m_dialog(*m_composer, auftrag, positions, title)
                                       : TFrmAuftragCustomArtikelBookletDlg::Ask(
                                             *m_composer, auftrag, positions, m_katalog, m_tempFolder,
                                             m_artikelFolder, m_currency, m_onDetails, m_blocked, title);
        // Cancel leaves by exception so that the caller's step stops too, whereas No returns
        // normally and the pictures stay ordered as prints.
        if (answer == Answer::Cancel)
            throw SilentAbort(QStringLiteral("Cancelled booklet before generating"));
        if (answer == Answer::No)
            return;

        const QString bookletTitle = m_composer->Booklet()->Title();
        TLogFile::Instance().Log(QStringLiteral("%1.Execute - creating %2").arg(ClassName(), bookletTitle),
                                 TLogLevel::Information);
        std::unique_ptr<IStatusWindow> status = CreateStatusWindow();
        status->SetTitle(bookletTitle + QStringLiteral(" erzeugen"));
        status->SetStatusText(QStringLiteral("Bilder einfügen"));
        status->Show();
        TCancelableStatusWork work(status.get());
        m_composer->SetOnBookProgress([&work](int bookIndex, int books, int percent) {
            work.Report(QStringLiteral("Buch %1 / %2").arg(bookIndex).arg(books), percent);
        });
        work.Run([&] { m_composer->Execute(positions, auftrag, m_counter, title); },
                 TWindowBusy::For(m_blocked), false);
        status->Hide();

        // The new positions enter the order only after Run has returned, so a build that throws
        // adds none of them here.
        for (auto& position : m_composer->TakeGenerated())
            auftrag.Positionen().Add(std::move(position));
        TAuftragPreisPruefer(m_katalog).Check(auftrag);
        RemoveSources(auftrag, positions);
        m_bookletsMade = true;
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("%1.Execute").arg(ClassName()), e);
    }
}

void TAuftragCustomArtikelBookletController::RemoveSources(TAuftrag& auftrag, const Positions& sources) const
{
    for (const auto& source : sources) {
        auftrag.Positionen().Remove(source.get());
        // The shared pointer in sources keeps the position alive after its removal from the order,
        // so its state and file name can still be read. An external file is left on disk.
        if (source->FileState() == TAuftragPositionFileState::fsExternal)
            continue;
        // Only the program's own working copies are deleted, never a file outside the temp folder.
        const QString file = source->GetFullFileName();
        if (TAuftragCustomAddController::IsInsideFolder(file, m_tempFolder))
            QFile::remove(file);
        else
            TLogFile::Instance().Log(
                QStringLiteral("%1: kept %2 outside the temp folder").arg(ClassName(), file),
                TLogLevel::Warning);
    }
}

} // namespace kvr
