#pragma once

// The voucher of an order.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

namespace kvr {

struct TSystemSettingsServer;

/// The kind of a voucher.
enum class TGutscheinTyp : std::int32_t
{
    /// An amount ("value").
    Value = 0,
    /// A percentage of the order ("percent").
    Percent = 1,
};

/// The result of the last check of a voucher at the voucher service.
enum class TGutscheinStatus : std::int32_t
{
    /// Not checked, or an answer the service does not define.
    Unknown = 0,
    Ok = 1,
    /// Valid, but confirmed only by a server other than the main one.
    OkUnconfirmed = 2,
    UserNotFound = 3,
    BonNotFound = 4,
    BonOutOfTime = 5,
    BonUsed = 6,
};

/// The voucher code the customer entered with what the voucher service answered about it and the
/// value it has for the current order.
class TGutschein
{
public:
    /// The code the customer entered; empty means no voucher.
    const QString& Nr() const { return m_nr; }
    void SetNr(const QString& nr) { m_nr = nr; }
    /// What the voucher service returned: an amount, or a percentage for percent vouchers.
    double Value() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    /// The value applied to the order.
    double Wert() const { return m_wert; }
    void SetWert(double wert) { m_wert = wert; }
    /// The minimum order amount.
    double BetragMin() const { return m_betragmin; }
    void SetBetragMin(double betrag) { m_betragmin = betrag; }
    /// The order amount the voucher is applied to.
    double GesamtBetrag() const { return m_gesamtbetrag; }
    TGutscheinTyp Type() const { return m_type; }
    void SetType(TGutscheinTyp type) { m_type = type; }
    /// A system voucher also pays the fee positions.
    bool System() const { return m_system; }
    void SetSystem(bool system) { m_system = system; }
    /// Only positions of this article count; empty for all.
    const QString& ArtikelNr() const { return m_artikelnr; }
    void SetArtikelNr(const QString& number) { m_artikelnr = number; }
    /// Only positions whose article group matches this pattern count; empty for all.
    const QString& ArtikelGruppe() const { return m_artikelgruppe; }
    void SetArtikelGruppe(const QString& pattern) { m_artikelgruppe = pattern; }
    TGutscheinStatus Status() const { return m_status; }
    void SetStatus(TGutscheinStatus status) { m_status = status; }
    /// The voucher was reported used to the service.
    bool Used() const { return m_used; }
    void SetUsed(bool used) { m_used = used; }

    /// Copies every field.
    void Assign(const TGutschein& other) { *this = other; }
    /// Forgets the code and what the service said about it; keeps the minimum, the used flag and
    /// the order amount.
    void Clear();
    /// Applies the voucher to an order amount: stores it and brings the applied value up to date.
    void SetBetrag(double betrag);
    /// The applied value: the order amount when it lies from the minimum up to below the voucher's
    /// value, else the voucher's value.
    void UpdateWert();

    /// Asks the voucher service about the code for the current order amount: stores and returns the
    /// new status and, when the voucher is valid, its value and restrictions. Any other answer, and
    /// any error (which is passed on), clears the voucher, code included.
    TGutscheinStatus Check();
    /// Tells the voucher service that the voucher was used; sets the used flag only when the service
    /// confirms it. Raises when no server answered or the service refused.
    void Use();
    /// Sends the check or use request for `mail` to the servers of the system settings, the main
    /// server first, and returns the answer; `server` becomes the one that answered. Raises when no
    /// server could be reached.
    QByteArray SendRequest(const QString& mail, TSystemSettingsServer& server, bool check) const;

    /// Draws a number from 0 to `bound` - 1; made anew for every request.
    using RandomSource = std::function<int(int bound)>;
    /// Replaces the random choice of the fallback servers (tests); empty restores the default.
    static void SetRandomSource(std::function<RandomSource()> factory);

private:
    QString m_nr;
    double m_value = 0;
    double m_wert = 0;
    double m_betragmin = 0;
    double m_gesamtbetrag = 0;
    TGutscheinTyp m_type = TGutscheinTyp::Value;
    bool m_system = false;
    QString m_artikelnr;
    QString m_artikelgruppe;
    TGutscheinStatus m_status = TGutscheinStatus::Unknown;
    bool m_used = false;
};

} // namespace kvr
