#pragma once

// A booklet rule of the catalogue.

#include <cstdint>

#include <QDomElement>
#include <QString>

#include "system/xmlobject.h"

namespace kvr {

enum TArtikelBookletOptMode : int
{
    omNone = 0,
    omIn = 1,
    omOut = 2,
};

/// How image positions of one article are composed into books: which articles make the book and its
/// pages, how many images a book takes, and how the offer is preset.
class TArtikelBooklet : public IXmlObject
{
public:
    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    const QString& SourceArticle() const { return m_sourceArticle; }
    void SetSourceArticle(const QString& number) { m_sourceArticle = number; }
    const QString& TargetArticle() const { return m_targetArticle; }
    void SetTargetArticle(const QString& number) { m_targetArticle = number; }
    const QString& TargetArticlePage() const { return m_targetArticlePage; }
    void SetTargetArticlePage(const QString& number) { m_targetArticlePage = number; }
    std::int32_t PagesMin() const { return m_pagesMin; }
    void SetPagesMin(std::int32_t pages) { m_pagesMin = pages; }
    std::int32_t PagesMax() const { return m_pagesMax; }
    void SetPagesMax(std::int32_t pages) { m_pagesMax = pages; }
    bool AutoSuggest() const { return m_autoSuggest; }
    void SetAutoSuggest(bool suggest) { m_autoSuggest = suggest; }
    TArtikelBookletOptMode OptMode() const { return m_optMode; }
    void SetOptMode(TArtikelBookletOptMode mode) { m_optMode = mode; }

    void Initialize() override {}
    void Assign(const TArtikelBooklet& other) { *this = other; }
    /// Copies every field when `source` is a booklet rule; does nothing otherwise.
    void Assign(const IXmlObject& source) override;
    /// Every field equal, texts compared with case.
    bool Equals(const TArtikelBooklet& other) const;
    bool Equals(const IXmlObject& other) const override;
    /// Reads the nine attributes of a booklet element; any failure is wrapped as "TArtikelBooklet.Load".
    void Load(const QDomElement& element) override;
    /// Booklets are never written: raises "TArtikelBooklet.Save: method not supported".
    void Save(QDomElement& element) const override;

private:
    QString m_id;
    QString m_title;
    QString m_sourceArticle;
    QString m_targetArticle;
    QString m_targetArticlePage;
    std::int32_t m_pagesMin = 0;
    std::int32_t m_pagesMax = 0;
    bool m_autoSuggest = false;
    TArtikelBookletOptMode m_optMode = omNone;
};

} // namespace kvr
