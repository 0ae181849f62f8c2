/*
 * Fills an article option from its XML element and finds its values by code or by text, ignoring
 * case.
 */
#include "business/catalogue/artikelauspraegung.h"

#include "business/catalogue/artikelxml.h"
#include "system/exception.h"
#include "system/xmltools.h"

namespace kvr {

void TArtikelAuspraegung::AddValue(const QString& code, const QString& text)
{
    m_values.emplace_back(code, text);
}

void TArtikelAuspraegung::Load(const QDomElement& element)
{
    m_type = TXmlTools::RequiredAttribute(element, QStringLiteral("type"));
    // The type has to be read first, because it stands in for a missing title.
    m_title = element.attribute(QStringLiteral("title"), m_type);
    m_default = element.attribute(QStringLiteral("default"));
    // Loading again replaces the earlier values instead of adding to them.
    m_values.clear();
    for (QDomElement value = element.firstChildElement(); !value.isNull(); value = value.nextSiblingElement())
        AddValue(TXmlTools::RequiredAttribute(value, QStringLiteral("type")), value.text());
}

const TArtikelAuspraegungValue* TArtikelAuspraegung::FindValue(const QString& code) const
{
    // Searching from the back lets a later duplicate win: with codes a, b, A, looking for "a"
    // gives the third value. The pointer goes into m_values, so AddValue or Load can invalidate
    // it.
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
        if (it->Code().compare(code, Qt::CaseInsensitive) == 0)
            return &*it;
    }
    return nullptr;
}

const TArtikelAuspraegungValue* TArtikelAuspraegung::FindValueByText(const QString& text,
                                                                     bool mustExist) const
{
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
        if (it->Text().compare(text, Qt::CaseInsensitive) == 0)
            return &*it;
    }
    if (mustExist)
        throw Exception(QStringLiteral("AuspraegungValueBezeichnung %1 not found").arg(text));
    return nullptr;
}

} // namespace kvr
