/*
 * Turns the input of the search box into criteria and applies them row by row to the dealer table.
 * SetCriteria stores them and makes the proxy run filterAcceptsRow again, which reads the dealer
 * directly from the adapter instead of through model cells.
 */
#include "gui/settingsdialog/haendlergridfilter.h"

#include "business/catalogue/haendler.h"
#include "gui/settingsdialog/haendlergridadapter.h"

namespace kvr {

THaendlerSearchCriteria THaendlerSearchCriteria::FromSearch(const QString& place, const QString& zip,
                                                            int deliveryType)
{
    THaendlerSearchCriteria criteria;
    if (deliveryType != 2)
        criteria.place = place;
    // "8010" becomes "801" and "80331" stays whole; the length test keeps at(3) in range.
    criteria.zip = zip.size() >= 4 && zip.at(3) == QLatin1Char('0') ? zip.left(3) : zip;
    if (deliveryType == 1)
        criteria.typ = THaendler::TypShop;
    else if (deliveryType == 2)
        criteria.typ = THaendler::TypPostal;
    return criteria;
}

THaendlerGridFilter::THaendlerGridFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(true);
}

void THaendlerGridFilter::SetCriteria(const THaendlerSearchCriteria& criteria)
{
    m_criteria = criteria;
    // Must follow the assignment, since the rows are tested against m_criteria.
    invalidateFilter();
}

bool THaendlerGridFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // Any other kind of source model leaves the adapter null, so no row passes.
    const auto* adapter = dynamic_cast<const THaendlerGridAdapter*>(sourceModel());
    const THaendler* haendler = adapter ? adapter->HaendlerAt(sourceRow) : nullptr;
    if (!haendler || haendler->Intern())
        return false;
    if (m_criteria.typ && haendler->Typ() != *m_criteria.typ)
        return false;
    // An empty prefix matches every text, so a blank search field does not narrow the result.
    return haendler->City().startsWith(m_criteria.place, Qt::CaseInsensitive) &&
           haendler->Zip().startsWith(m_criteria.zip, Qt::CaseInsensitive);
}

} // namespace kvr
