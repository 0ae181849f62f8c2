/*
 * Turns the article list into the chooser's rows in one filtering pass, adding a header when a
 * group's first accepted article turns up, and then sorts. Groups whose articles are all filtered
 * out therefore get no header.
 */
#include "gui/articlechoice/artikelbrowserrowbuilder.h"

#include <algorithm>

#include <QSet>

#include "business/catalogue/artikel.h"

namespace kvr {

bool TArtikelBrowserRowBuilder::IsGroupAllowed(const QStringList& filter, const QString& gruppe)
{
    return filter.isEmpty() || filter.contains(gruppe, Qt::CaseSensitive);
}

std::vector<TArtikelBrowserRow> TArtikelBrowserRowBuilder::Build(const TArtikelList& artikel,
                                                                 const TProduktLinie& auftragLinie,
                                                                 const QStringList& groupFilter)
{
    std::vector<TArtikelBrowserRow> rows;
    QSet<QString> headers;
    int index = 0;
    for (const auto& item : artikel) {
        // Counted before any filter, so the number is the 1-based place in the full list: if the
        // first article is inactive, the second still gets 2.
        ++index;
        if (!item->Active() || item->System())
            continue;
        const TProduktLinie& linie = item->Category();
        // An order without a line takes every article. Otherwise an article of another line is
        // dropped, and one without a line stays unless the order's line is exclusive.
        if (!auftragLinie.IsEmpty() && linie.Id() != auftragLinie.Id() &&
            (!linie.IsEmpty() || auftragLinie.Exklusiv()))
            continue;
        const QString& gruppe = item->Group().Id();
        if (!IsGroupAllowed(groupFilter, gruppe))
            continue;
        if (!gruppe.isEmpty() && !headers.contains(gruppe)) {
            headers.insert(gruppe);
            rows.push_back({gruppe, 0, item->Group().Name(), std::nullopt, HeaderKey(gruppe)});
        }
        rows.push_back({gruppe, index, item->Name(), item->Preis(), item->Number()});
    }
    // Groups are ordered by id, not by name, and index 0 puts the header ahead of its articles.
    // Articles 1 (B), 2 (A) and 3 (B) come out as header A, 2, header B, 1, 3.
    std::stable_sort(rows.begin(), rows.end(), [](const TArtikelBrowserRow& a, const TArtikelBrowserRow& b) {
        if (const int byGroup = QString::compare(a.gruppe, b.gruppe, Qt::CaseSensitive); byGroup != 0)
            return byGroup < 0;
        return a.index < b.index;
    });
    return rows;
}

} // namespace kvr
