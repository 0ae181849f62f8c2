/*
 * Reads a booklet rule from the attributes of its XML element and lets generic XML-object code
 * copy and compare it, but refuses to save it.
 */
#include "business/catalogue/artikelbooklet.h"

#include "business/catalogue/artikelxml.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/xmltools.h"

namespace kvr {

bool TArtikelBooklet::Equals(const TArtikelBooklet& other) const
{
    return m_id == other.m_id && m_title == other.m_title && m_sourceArticle == other.m_sourceArticle &&
           m_targetArticle == other.m_targetArticle && m_targetArticlePage == other.m_targetArticlePage &&
           m_pagesMin == other.m_pagesMin && m_pagesMax == other.m_pagesMax &&
           m_autoSuggest == other.m_autoSuggest && m_optMode == other.m_optMode;
}

void TArtikelBooklet::Assign(const IXmlObject& source)
{
    // The cast result has the concrete type, so this call picks the overload that copies the
    // fields and not this one again.
    if (const auto* other = dynamic_cast<const TArtikelBooklet*>(&source))
        Assign(*other);
}

bool TArtikelBooklet::Equals(const IXmlObject& other) const
{
    const auto* booklet = dynamic_cast<const TArtikelBooklet*>(&other);
    // An object of another type counts as unequal; the null from the cast ends the test before it
    // is dereferenced.
    return booklet && Equals(*booklet);
}

void TArtikelBooklet::Load(const QDomElement& element)
{
    Guarded(QStringLiteral("TArtikelBooklet.Load"), [&] {
        auto attr = [&](const char* name) {
            return TXmlTools::RequiredAttribute(element, QLatin1String(name));
        };
        // Fields are set one after the other, so when an attribute fails, those before it already
        // hold their new values.
        m_id = attr("id");
        m_title = attr("title");
        m_sourceArticle = attr("sourceArticle");
        m_targetArticle = attr("targetArticle");
        m_targetArticlePage = attr("targetArticlePage");
        m_pagesMin = TArtikelXml::ParseInt(attr("pagesMin"));
        m_pagesMax = TArtikelXml::ParseInt(attr("pagesMax"));
        m_autoSuggest = TFixedFormat::TextToBool(attr("autoSuggest"));
        // The attribute is required, but other words are accepted: "IN" gives omIn, while "x"
        // gives omNone without an error.
        const QString mode = attr("optMode");
        if (mode.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0)
            m_optMode = omIn;
        else if (mode.compare(QLatin1String("out"), Qt::CaseInsensitive) == 0)
            m_optMode = omOut;
        else
            m_optMode = omNone;
    });
}

void TArtikelBooklet::Save(QDomElement&) const
{
    throw Exception(QStringLiteral("TArtikelBooklet.Save: method not supported"));
}

} // namespace kvr
