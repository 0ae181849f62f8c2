#pragma once

// The rows of the article chooser: the articles an order may take, under their group headers.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace kvr {

class TArtikelList;
class TProduktLinie;

/// One row of the article chooser: a group header (index 0) or an article.
struct TArtikelBrowserRow
{
    QString gruppe;
    /// 0 for a group header; for an article its 1-based place in the catalogue.
    int index = 0;
    /// The group's name on a header, the article's name otherwise.
    QString bezeichnung;
    /// None on a header.
    std::optional<double> preis;
    /// "ARTGRP" and the group id on a header.
    QString artikelNr;

    bool IsHeader() const { return index == 0; }
};

/// Builds the chooser's rows from the catalogue without any widget.
class TArtikelBrowserRowBuilder
{
public:
    /// The key of a group's header row.
    static QString HeaderKey(const QString& gruppe) { return QStringLiteral("ARTGRP") + gruppe; }
    /// True when `filter` is empty or holds `gruppe` exactly.
    static bool IsGroupAllowed(const QStringList& filter, const QString& gruppe);
    /// The active, non-system articles that fit the order's product line and the group filter, each
    /// group's header before its first article; sorted by group id (as text), then catalogue place.
    /// An order with a line takes articles of other lines never, and articles without a line unless
    /// its line is exclusive. No text is shortened.
    static std::vector<TArtikelBrowserRow>
    Build(const TArtikelList& artikel, const TProduktLinie& auftragLinie, const QStringList& groupFilter);
};

} // namespace kvr
