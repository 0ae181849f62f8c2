#pragma once

// An article group of the catalogue.

#include <QString>

namespace kvr {

/// An article group: the key the price summary's group patterns match, and whether the image editor
/// allows special effects for its articles.
class TArtikelGruppe
{
public:
    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    bool SpecialEffects() const { return m_specialEffects; }
    void SetSpecialEffects(bool allowed) { m_specialEffects = allowed; }

    void Assign(const TArtikelGruppe& other) { *this = other; }
    bool IsEmpty() const { return m_id.isEmpty(); }

private:
    QString m_id;
    QString m_name;
    bool m_specialEffects = true;
};

} // namespace kvr
