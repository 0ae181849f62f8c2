#pragma once

// Stands in for the print preview of the order confirmation and records what it was shown.

#include <vector>

#include "app/kvr/gui/finish/finishconfirmationprint.h"
#include "app/kvr/gui/finish/rptauftragsbestaetigungkvr.h"
#include "business/catalogue/artikelrepository.h"
#include "gui/confirmation/auftragsbestaetigunginhalt.h"

namespace kvr::test {

/// For its lifetime every end page's print preview only records the confirmation it would show, and the
/// confirmation takes its header picture from the staged default skin.
class RecordingConfirmationPreview
{
public:
    RecordingConfirmationPreview()
    {
        TFinishConfirmationPrint::SetVorschau(
            [this](const TAuftragsBestaetigungInhalt& inhalt, QWidget*) { shown.push_back(inhalt); });
        TFinishConfirmationPrint::SetDefaultReportFactory([] {
            TAuftragsBestaetigungKvrUmgebung umgebung = TAuftragsBestaetigungKvrUmgebung::FromApplication();
            umgebung.headerPicture = QStringLiteral(KVR_PROGRAM_DIR "/skin/logo_auftragsbestaetigung.jpg");
            return std::make_unique<TRptAuftragsBestaetigungKvr>(
                TArtikelRepository::Instance().CurrentKatalog(), std::move(umgebung));
        });
    }
    ~RecordingConfirmationPreview()
    {
        TFinishConfirmationPrint::SetVorschau({});
        TFinishConfirmationPrint::SetDefaultReportFactory({});
    }
    RecordingConfirmationPreview(const RecordingConfirmationPreview&) = delete;
    RecordingConfirmationPreview& operator=(const RecordingConfirmationPreview&) = delete;

    std::vector<TAuftragsBestaetigungInhalt> shown;
};

} // namespace kvr::test
