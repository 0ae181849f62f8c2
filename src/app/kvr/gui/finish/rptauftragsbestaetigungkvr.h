#pragma once

// The edition's order confirmation.

#include <memory>

#include <QString>
#include <QStringList>

#include "business/catalogue/haendler.h"
#include "gui/confirmation/rptauftragsbestaetigung.h"

namespace kvr {

/// What the edition's confirmation reads besides the order: the user's dealer and delivery choice,
/// whether the catalogue is current, the versions of the footer and the header picture.
struct TAuftragsBestaetigungKvrUmgebung
{
    std::shared_ptr<const THaendler> haendler;
    bool shopWithPostal = false;
    bool artikelUpToDate = true;
    QString fileVersion;
    QString distribution;
    QString systemVersion;
    QString haendlerVersion;
    QString katalogVersion;
    /// skin/logo_auftragsbestaetigung.jpg of the program folder.
    QString headerPicture;

    static TAuftragsBestaetigungKvrUmgebung FromApplication();
};

/// The confirmation with the edition's header picture, delivery and dealer blocks, export folder, disc
/// note, delivery kind, the notes of an old price list and the version footer.
class TRptAuftragsBestaetigungKvr : public TRptAuftragsBestaetigung
{
public:
    /// The running program's catalogue and settings.
    TRptAuftragsBestaetigungKvr();
    TRptAuftragsBestaetigungKvr(std::shared_ptr<const TArtikelKatalog> katalog,
                                TAuftragsBestaetigungKvrUmgebung umgebung);

    /// Raises when the header picture cannot be read.
    void Prepare(const TAuftrag& auftrag) override;

    /// Country + "-" + zip + "-" + city; empty when all three are.
    static QString HaendlerLandPlzOrt(const THaendler& haendler);

private:
    TAuftragsBestaetigungKvrUmgebung m_umgebung;
};

} // namespace kvr
