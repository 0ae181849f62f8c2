#pragma once

// A product line of the catalogue.

#include <QString>

namespace kvr {

/// A product line ("category"): a name, the article preselected for its orders and whether its orders
/// see only its own articles.
class TProduktLinie
{
public:
    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& DefaultArtikel() const { return m_defaultartikel; }
    void SetDefaultArtikel(const QString& number) { m_defaultartikel = number; }
    bool Exklusiv() const { return m_exklusiv; }
    void SetExklusiv(bool exklusiv) { m_exklusiv = exklusiv; }

    void Assign(const TProduktLinie& other) { *this = other; }
    bool IsEmpty() const { return m_id.isEmpty(); }

    /// The one shared empty product line; it lives for the whole run.
    static const TProduktLinie& GetEmpty();

private:
    QString m_id;
    QString m_name;
    QString m_defaultartikel;
    bool m_exklusiv = false;
};

} // namespace kvr
