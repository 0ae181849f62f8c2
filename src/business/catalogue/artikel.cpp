/*
 * Holds an article's price steps, price rules, surcharges and options, and answers price and
 * option queries. The Add methods keep the steps and surcharges sorted, and FindStaffelPreis
 * relies on that order. Returned pointers refer into the vectors, so adding another entry of that
 * kind may invalidate them.
 */
#include "business/catalogue/artikel.h"

#include <algorithm>

#include <QStringList>

#include "system/exception.h"

namespace kvr {

void TArtikel::AddStaffelPreis(const TArtikelStaffelPreis& step)
{
    m_staffel.push_back(step);
    // Steps that compare equal stay in the order they were added, so the backward search finds the
    // latest of them.
    std::stable_sort(m_staffel.begin(), m_staffel.end(),
                     [](const auto& a, const auto& b) { return CompareStaffelPreisByMin(a, b) < 0; });
}

void TArtikel::AddAktionsPreis(const TArtikelAktionsPreis& rule)
{
    m_aktionen.push_back(rule);
}

void TArtikel::AddZuschlag(const TArtikelZuschlag& addon)
{
    m_addons.push_back(addon);
    std::stable_sort(m_addons.begin(), m_addons.end(),
                     [](const auto& a, const auto& b) { return CompareZuschlagByGroup(a, b) < 0; });
}

void TArtikel::AddAuspraegung(const TArtikelAuspraegung& option)
{
    m_options.push_back(option);
}

const TArtikelStaffelPreis* TArtikel::FindStaffelPreis(std::int32_t quantity) const
{
    // Searches from the highest minimum down. With minimums 1, 10 and 50, a quantity of 12 fails
    // at 50 and takes the step at 10; a quantity of 0 finds none.
    for (auto it = m_staffel.rbegin(); it != m_staffel.rend(); ++it) {
        if (it->Min() <= quantity)
            return &*it;
    }
    return nullptr;
}

double TArtikel::GetPreis(std::int32_t quantity) const
{
    const TArtikelStaffelPreis* step = FindStaffelPreis(quantity);
    // Without a matching step the article's base price applies.
    return step ? step->Preis() : m_preis;
}

const TArtikelAuspraegung* TArtikel::FindAuspraegung(const QString& type, bool mustExist) const
{
    for (const TArtikelAuspraegung& option : m_options) {
        if (option.Type().compare(type, Qt::CaseInsensitive) == 0)
            return &option;
    }
    // By default of the caller's choice, an unknown type is either an error or a null result that
    // has to be tested.
    if (mustExist)
        throw Exception(QStringLiteral("Auspraegung %1 not found").arg(type));
    return nullptr;
}

QString TArtikel::GetAuspraegungText(const QString& codes) const
{
    QStringList texts;
    for (const QString& code : codes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // There is no break: a code known to two options contributes both texts, and an unknown
        // code contributes none. The texts follow the order of the codes.
        for (const TArtikelAuspraegung& option : m_options) {
            if (const TArtikelAuspraegungValue* value = option.FindValue(code))
                texts << value->Text();
        }
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace kvr
