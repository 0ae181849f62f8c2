#pragma once

// What an order confirmation prints.

#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "business/pricing/auftragstatistik.h"

namespace kvr {

/// The texts, rows and picture of one order confirmation, in the order they print. Empty lists and
/// texts are not printed.
struct TAuftragsBestaetigungInhalt
{
    QImage header;
    QString titel = QStringLiteral("Auftragsbestätigung");
    /// Name, street and country-zip city; an empty line stays empty.
    QStringList kunde;
    QString auftragsdatum;
    QString auftragsNr;
    /// "Lieferung an" with these lines; none without a separate delivery customer.
    QStringList lieferung;
    /// "Händler" with these lines.
    QStringList haendler;
    QString verzeichnis;
    bool datentraegerHinweis = false;
    QString zustellung;

    std::vector<TAuftragStatistikRow> rows;
    int gesamtAnzahl = 0;
    TBetrag gesamtPreis;
    bool preisHinweis = false;
    bool preislisteAltHinweis = false;
    /// The footer of every page.
    QStringList versionInfo;

    static QString PreisHinweisText()
    {
        return QStringLiteral("*Für diesen Artikel gilt ein Aktionspreis. Dieser wird in der Position \"Sie "
                              "haben gespart\" berücksichtigt.");
    }
    static QString DatentraegerHinweisText()
    {
        return QStringLiteral(
            "Achtung: Der Auftrag wurde lediglich auf einem Datenträger gespeichert und muss "
            "erst beim gewünschten Händler abgegeben werden.");
    }
    static QString PreislisteAltText()
    {
        return QStringLiteral(
            "Sie haben kein Update über das Internet durchgeführt. Daher ist keine aktuelle "
            "Preisliste verfügbar. ");
    }
    static QString PreislisteAltText2()
    {
        return QStringLiteral(
            "Es gelten die tagesaktuellen Preise des ausgewählten Händlers zum Zeitpunkt der "
            "Abgabe.");
    }
};

} // namespace kvr
