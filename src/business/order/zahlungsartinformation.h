#pragma once

// The payment data of an order.

#include <memory>

#include <QString>

namespace kvr {

/// The payment data an order carries; each kind of payment is a subclass. Assign copies only from
/// an object of the same class.
class TZahlungsArtInformation
{
public:
    virtual ~TZahlungsArtInformation() = default;

    /// Copies the data of `other` when it is of this object's class; does nothing otherwise.
    virtual void Assign(const TZahlungsArtInformation& other);
    /// A new object of the same class, assigned from this one.
    virtual std::unique_ptr<TZahlungsArtInformation> Clone() const = 0;
    /// The payment type as the order file names it: "none", "creditcard", "bankcollection", "invoice".
    virtual QString XmlType() const = 0;

protected:
    TZahlungsArtInformation() = default;
    TZahlungsArtInformation(const TZahlungsArtInformation&) = default;
    TZahlungsArtInformation& operator=(const TZahlungsArtInformation&) = default;
};

/// No payment chosen.
class TZahlungsArtKeine : public TZahlungsArtInformation
{
public:
    std::unique_ptr<TZahlungsArtInformation> Clone() const override;
    QString XmlType() const override { return QStringLiteral("none"); }
};

/// Payment by credit card, with the transaction id the card-payment service returned.
class TZahlungsArtKreditKarte : public TZahlungsArtInformation
{
public:
    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }

    void Assign(const TZahlungsArtInformation& other) override;
    std::unique_ptr<TZahlungsArtInformation> Clone() const override;
    QString XmlType() const override { return QStringLiteral("creditcard"); }

private:
    QString m_id;
};

/// Payment by direct debit from a bank account.
class TZahlungsArtBankeinzug : public TZahlungsArtInformation
{
public:
    /// Bank code.
    const QString& Blz() const { return m_blz; }
    void SetBlz(const QString& blz) { m_blz = blz; }
    /// Account number.
    const QString& KontoNr() const { return m_kontonr; }
    void SetKontoNr(const QString& kontonr) { m_kontonr = kontonr; }

    void Assign(const TZahlungsArtInformation& other) override;
    std::unique_ptr<TZahlungsArtInformation> Clone() const override;
    QString XmlType() const override { return QStringLiteral("bankcollection"); }

private:
    QString m_blz;
    QString m_kontonr;
};

/// Payment on invoice.
class TZahlungsArtRechnung : public TZahlungsArtInformation
{
public:
    std::unique_ptr<TZahlungsArtInformation> Clone() const override;
    QString XmlType() const override { return QStringLiteral("invoice"); }
};

} // namespace kvr
