#pragma once

// An address of an order.

#include <QString>

namespace kvr {

/// The customer's or the delivery address: name, street, post code, town, country and e-mail.
class TKunde
{
public:
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& Strasse() const { return m_strasse; }
    void SetStrasse(const QString& strasse) { m_strasse = strasse; }
    const QString& Plz() const { return m_plz; }
    void SetPlz(const QString& plz) { m_plz = plz; }
    const QString& Ort() const { return m_ort; }
    void SetOrt(const QString& ort) { m_ort = ort; }
    const QString& Land() const { return m_land; }
    void SetLand(const QString& land) { m_land = land; }
    const QString& Email() const { return m_email; }
    void SetEmail(const QString& email) { m_email = email; }

    /// Copies the six texts.
    void Assign(const TKunde& other) { *this = other; }

private:
    QString m_name;
    QString m_strasse;
    QString m_plz;
    QString m_ort;
    QString m_land;
    QString m_email;
};

} // namespace kvr
