#pragma once

// Shared helpers of the pricing tests: the test catalogue and orders built position by position.

#include <cstdint>
#include <memory>

#include <QDomDocument>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/pricing/preiskatalog.h"

namespace kvr::test {

/// The text of the pricing tests' catalogue, tests/fixtures/artikelstamm/preise.xml.
inline QByteArray PreisKatalogXml()
{
    QFile file(QStringLiteral(KVR_FIXTURES_DIR "/artikelstamm/preise.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

/// A catalogue read from `xml`, by default the pricing tests' catalogue.
inline std::shared_ptr<const TArtikelKatalog> LoadKatalog(const QByteArray& xml = PreisKatalogXml())
{
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(xml)));
    auto katalog = std::make_shared<TArtikelKatalog>();
    katalog->ReadXml(doc);
    return katalog;
}

/// Builds an order the way the cart does: image positions take number, name and price from the
/// catalogue article; plain positions carry what they are given.
class AuftragBuilder
{
public:
    explicit AuftragBuilder(std::shared_ptr<const TArtikelKatalog> katalog) : m_katalog(std::move(katalog)) {}

    TAuftrag& Auftrag() { return m_auftrag; }

    TAuftragPositionBild& Bild(const QString& artikelnr, std::int32_t anzahl, const QString& text = QString())
    {
        auto position = std::make_unique<TAuftragPositionBild>();
        const TArtikel* artikel = m_katalog->FindArtikel(artikelnr);
        if (artikel)
            position->AssignArtikel(*artikel);
        else
            position->SetArtikelNr(artikelnr);
        position->SetAnzahl(anzahl);
        position->SetText(text);
        return m_auftrag.Positionen().Add(std::move(position));
    }

    /// A composed product: the parent with `positionid` and, after it, `seiten` page positions of
    /// `seitenArtikel`; the parent names its page count only when `mitAnzahl`.
    TAuftragPositionBild& Buch(const QString& artikelnr, std::int32_t positionid,
                               const QString& seitenArtikel, std::int32_t seiten, bool mitAnzahl = true)
    {
        TAuftragPositionBild& parent = Bild(artikelnr, 1);
        parent.SetPositionId(positionid);
        parent.SetArtikelSeitePositionCnt(mitAnzahl ? seiten : 0);
        for (std::int32_t i = 0; i < seiten; ++i) {
            TAuftragPositionBild& seite = Bild(seitenArtikel, 1);
            seite.SetParentId(positionid);
            seite.SetSystemPosition(true);
        }
        return parent;
    }

    TAuftragPosition& Position(const QString& artikelnr, const QString& bezeichnung, double preis)
    {
        auto position = std::make_unique<TAuftragPosition>();
        position->SetArtikelNr(artikelnr);
        position->SetBezeichnung(bezeichnung);
        position->SetPreis(preis);
        position->SetPreisBasis(preis);
        position->SetAnzahl(1);
        return m_auftrag.Positionen().Add(std::move(position));
    }

    void Gutschein(double value, bool system = false, const QString& artikelnr = QString())
    {
        TGutschein& g = m_auftrag.Gutschein();
        g.SetNr(QStringLiteral("GS-4711"));
        g.SetValue(value);
        g.SetSystem(system);
        g.SetArtikelNr(artikelnr);
        g.SetStatus(TGutscheinStatus::Ok);
    }

private:
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    TAuftrag m_auftrag;
};

/// Makes German number formatting the default for the life of a test.
class GermanLocale
{
public:
    GermanLocale() : m_old(QLocale()) { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanLocale() { QLocale::setDefault(m_old); }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

private:
    QLocale m_old;
};

} // namespace kvr::test
