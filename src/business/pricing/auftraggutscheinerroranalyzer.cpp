/*
 * Explains in German why an order's voucher has no effect or misses its minimum. Analyze picks the
 * case, and AddMinimumMessage names the articles the voucher covers before stating the required
 * and the current sum. Messages and kind are not reset between calls, so a second Analyze adds to
 * the first; use a new object for a separate result.
 */
#include "business/pricing/auftraggutscheinerroranalyzer.h"

#include <QLocale>

#include "business/order/auftrag.h"
#include "business/pricing/artikelcriteria.h"
#include "business/pricing/preiskatalog.h"

namespace kvr {

// The null catalogue makes AddMinimumMessage fall back to a default-built TPreisKatalog.
TAuftragGutscheinErrorAnalyzer::TAuftragGutscheinErrorAnalyzer(const QString& currency)
    : TAuftragGutscheinErrorAnalyzer(currency, nullptr)
{
}

TAuftragGutscheinErrorAnalyzer::TAuftragGutscheinErrorAnalyzer(const QString& currency,
                                                               std::shared_ptr<const TArtikelKatalog> katalog)
    : m_currency(currency), m_katalog(std::move(katalog))
{
}

void TAuftragGutscheinErrorAnalyzer::Analyze(const TAuftrag& auftrag)
{
    if (!auftrag.HasGutschein())
        return;
    const TGutschein& gutschein = auftrag.Gutschein();
    // The tolerance absorbs floating-point rounding: with a minimum of 20.00, a sum of 19.9995
    // counts as reached, while 19.99 does not.
    if (gutschein.BetragMin() - gutschein.GesamtBetrag() <= 0.001) {
        if (gutschein.Wert() == 0) {
            m_messages << QStringLiteral(
                "Der ausgewählte Gutschein wird nicht genützt. Bitte wählen Sie entsprechende "
                "Artikel oder entfernen Sie den Gutschein aus Ihrem Auftrag.");
            // Set only here; a missed minimum leaves the kind as it was, so callers need HasErrors
            // to notice that case.
            m_kind = 2;
        }
        return;
    }
    AddMinimumMessage(auftrag);
}

void TAuftragGutscheinErrorAnalyzer::AddMinimumMessage(const TAuftrag& auftrag)
{
    const TGutschein& gutschein = auftrag.Gutschein();
    const TPreisKatalog katalog = m_katalog ? TPreisKatalog(m_katalog) : TPreisKatalog();

    QString phrase;
    bool added = false;
    // An article number takes precedence over a group. With neither, the phrase stays empty and
    // the sentence below speaks of the order sum without naming articles.
    if (!gutschein.ArtikelNr().isEmpty()) {
        m_messages << QStringLiteral("Der Gutschein gilt auf den Artikel %1.")
                          .arg(katalog.FindArtikel(gutschein.ArtikelNr()).Name());
        phrase = QStringLiteral("für diesen Artikel ");
        added = true;
    } else if (!gutschein.ArtikelGruppe().isEmpty()) {
        m_messages << QStringLiteral("Der Gutschein gilt auf die Bestellung folgender Artikel:") << QString();
        const TArtikelCriteria criteria(QString(), gutschein.ArtikelGruppe());
        for (const auto& artikel : katalog.Katalog().Artikel()) {
            if (criteria.Matches(artikel->Group().Id()))
                m_messages << QStringLiteral("  ") + artikel->Name();
        }
        phrase = QStringLiteral("für diese Artikel ");
        added = true;
    }
    if (added)
        m_messages << QString();

    // Numbers as the running system writes them: "%f" without, "#,##0.00" with thousands separators.
    QLocale ohneGruppen;
    // On a German system 1234.5 becomes "1234,50" with this locale and "1.234,50" with the other.
    ohneGruppen.setNumberOptions(ohneGruppen.numberOptions() | QLocale::OmitGroupSeparator);
    const QLocale mitGruppen;
    // All four values go into one arg() call, which fills the markers in a single pass, so a "%1"
    // inside a value would not be replaced again.
    m_messages << QStringLiteral(
                      "Die Bestellsumme %1(%2 Datenaufbereitung, Porto oder Spesen) muss für diesen "
                      "Gutschein mindestens %3 %4 betragen.")
                      .arg(phrase, gutschein.System() ? QStringLiteral("inkl.") : QStringLiteral("ohne"),
                           m_currency, ohneGruppen.toString(gutschein.BetragMin(), 'f', 2));
    m_messages << QStringLiteral("Derzeit beträgt sie %1.")
                      .arg(mitGruppen.toString(gutschein.GesamtBetrag(), 'f', 2));
}

} // namespace kvr
