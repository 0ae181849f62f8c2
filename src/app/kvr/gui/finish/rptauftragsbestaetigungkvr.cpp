/*
 * Fills the edition's part of the order confirmation in m_inhalt. FromApplication() takes a
 * snapshot of the dealer, versions and picture path, the constructor keeps it, and Prepare()
 * combines it with one order after the base class has done its share. Later changes to the
 * settings therefore do not reach a report that already exists.
 */
#include "app/kvr/gui/finish/rptauftragsbestaetigungkvr.h"

#include <QImageReader>

#include "app/kvr/gui/overview/uebersichtkvrumgebung.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/order/auftrag.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/lab/versionsettings.h"
#include "system/exception.h"

namespace kvr {

TAuftragsBestaetigungKvrUmgebung TAuftragsBestaetigungKvrUmgebung::FromApplication()
{
    TAuftragsBestaetigungKvrUmgebung umgebung;
    umgebung.headerPicture =
        TApplicationSettings::GetAppDir() + QStringLiteral("/skin/logo_auftragsbestaetigung.jpg");
    umgebung.fileVersion = TApplicationSettings::GetFileVersion();
    umgebung.katalogVersion = TArtikelRepository::Instance().Version();
    umgebung.haendlerVersion = THaendlerRepository::Instance().Version();
    // Without a settings instance the defaults stay: no dealer, a price list taken as current, and
    // empty distribution and system versions.
    if (TApplicationSettings::HasInstance()) {
        const TUebersichtKvrUmgebung programm(nullptr);
        umgebung.haendler = programm.Haendler();
        umgebung.shopWithPostal = programm.ShopWithPostal();
        umgebung.artikelUpToDate = programm.IsArtikelUpToDate();
        const TApplicationSettings& app = TApplicationSettings::Instance();
        umgebung.distribution = app.VersionSettings().Distribution();
        umgebung.systemVersion = app.SystemSettings().Version();
    }
    return umgebung;
}

TRptAuftragsBestaetigungKvr::TRptAuftragsBestaetigungKvr()
    : TRptAuftragsBestaetigungKvr(TArtikelRepository::Instance().CurrentKatalog(),
                                  TAuftragsBestaetigungKvrUmgebung::FromApplication())
{
}

TRptAuftragsBestaetigungKvr::TRptAuftragsBestaetigungKvr(std::shared_ptr<const TArtikelKatalog> katalog,
                                                         TAuftragsBestaetigungKvrUmgebung umgebung)
    : TRptAuftragsBestaetigung(std::move(katalog)), m_umgebung(std::move(umgebung))
{
}

QString TRptAuftragsBestaetigungKvr::HaendlerLandPlzOrt(const THaendler& haendler)
{
    // "D", "12345" and "Berlin" give "D-12345-Berlin"; a missing zip alone leaves "D--Berlin".
    const QString text =
        haendler.Country() + QLatin1Char('-') + haendler.Zip() + QLatin1Char('-') + haendler.City();
    return text == QLatin1String("--") ? QString() : text;
}

void TRptAuftragsBestaetigungKvr::Prepare(const TAuftrag& auftrag)
{
    // The base class goes first, so that the values set below are the ones that remain.
    TRptAuftragsBestaetigung::Prepare(auftrag);

    const QString dir = auftrag.ExportMediumDir();
    // A folder named like the archive id is not printed, but it still brings the disc note: folder
    // "A1" with archive id "A1" gives an empty verzeichnis and a true datentraegerHinweis.
    m_inhalt.verzeichnis = !dir.isEmpty() && dir != auftrag.ArchivId() ? dir : QString();
    m_inhalt.datentraegerHinweis = !dir.isEmpty();

    // Cleared first, so a repeated Prepare() for an order without a delivery address keeps no old
    // lines.
    m_inhalt.lieferung.clear();
    if (auftrag.LieferKundeActive()) {
        const TKunde& liefer = auftrag.LieferKunde();
        m_inhalt.lieferung = QStringList{liefer.Name(), liefer.Strasse(), LandPlzOrt(liefer)};
    }

    const THaendler haendler = m_umgebung.haendler ? *m_umgebung.haendler : THaendler();
    m_inhalt.haendler =
        QStringList{haendler.Name(), haendler.Name2(), haendler.Street(), HaendlerLandPlzOrt(haendler)};
    // The same rule as DeliveryType() of the overview controller, so the printed delivery kind
    // matches the delivery charge in the order.
    const bool postal =
        haendler.Typ() == THaendler::TypPostal || (haendler.DeliveryChoice() && m_umgebung.shopWithPostal);
    m_inhalt.zustellung = postal ? QStringLiteral("Postversand") : QStringLiteral("Shopabholung");

    m_inhalt.preislisteAltHinweis = !m_umgebung.artikelUpToDate;
    m_inhalt.versionInfo = QStringList{
        QStringLiteral("Version %1, Distribution %2").arg(m_umgebung.fileVersion, m_umgebung.distribution),
        QStringLiteral("System %1, Händler %2, Preisliste %3")
            .arg(m_umgebung.systemVersion, m_umgebung.haendlerVersion, m_umgebung.katalogVersion)};

    QImageReader reader(m_umgebung.headerPicture);
    m_inhalt.header = reader.read();
    // Raised last, when the text fields of m_inhalt are already filled.
    if (m_inhalt.header.isNull())
        throw Exception(QStringLiteral("Das Bild %1 kann nicht geladen werden: %2")
                            .arg(m_umgebung.headerPicture, reader.errorString()));
}

} // namespace kvr
