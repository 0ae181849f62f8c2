#pragma once

// The lines of the price list: every article with its promotions and quantity steps.

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace kvr {

class TArtikelAktionsPreis;
class TArtikelKatalog;

/// One line of the price list. The lines of one article share its group and position.
struct TPreislisteZeile
{
    QString artikelGrp;
    /// Position of the article in the catalogue, counted from 1.
    int artikelIdx = 0;
    /// Only on the article's main line.
    QString artikelNr;
    QString bezeichnung;
    /// None on promotion lines.
    std::optional<double> preis;
    /// The article has a details page (main line only).
    bool artikelInfo = false;
    QString artikelGrpBez;
};

/// The catalogue's prices as lines grouped by article group: a main line per article, one line per
/// promotion rule and one per quantity step. It only reads the catalogue.
class TPreisliste
{
public:
    using THasDetails = std::function<bool(const QString& artikelNr)>;

    /// `currency` words the amounts of promotions; `hasDetails` says whether an article has a details page.
    TPreisliste(QString currency, THasDetails hasDetails);

    /// The lines of every article of `katalog`, or with `artikelNummern` only of those numbers (compared
    /// without regard to case), ordered by group id, then catalogue position. Raises for a promotion
    /// whose interval is below 1.
    void Fill(const TArtikelKatalog& katalog,
              const std::optional<QStringList>& artikelNummern = std::nullopt);
    const std::vector<TPreislisteZeile>& Zeilen() const { return m_zeilen; }

    /// "für jedes Stück: " or "jedes 3. Stück: ", then the reduction ("10% Nachlass ",
    /// "€ 0,10 Abzug vom Stückpreis", "€ 1,00 statt Stückpreis").
    static QString PromotionText(const TArtikelAktionsPreis& rule, const QString& currency);
    /// The article numbers of a comma-separated text, trimmed, empty ones left out.
    static QStringList SplitArtikelNummern(const QString& text);

private:
    QString m_currency;
    THasDetails m_hasDetails;
    std::vector<TPreislisteZeile> m_zeilen;
};

} // namespace kvr
