/*
 * Resets a voucher and works out what it is worth against an order total, which SetBetrag stores
 * before it recomputes m_wert.
 */
#include "business/gutschein.h"

namespace kvr {

void TGutschein::Clear()
{
    m_nr.clear();
    m_artikelnr.clear();
    m_artikelgruppe.clear();
    m_value = 0;
    m_wert = 0;
    m_status = TGutscheinStatus::Unknown;
    m_system = false;
    m_type = TGutscheinTyp::Value;
}

void TGutschein::SetBetrag(double betrag)
{
    m_gesamtbetrag = betrag;
    UpdateWert();
}

void TGutschein::UpdateWert()
{
    // With m_value 50 and m_betragmin 20, a total of 30 limits m_wert to 30, while a total of 60
    // gives the full 50.
    if (m_betragmin <= m_gesamtbetrag && m_gesamtbetrag < m_value)
        m_wert = m_gesamtbetrag;
    else
        m_wert = m_value;
}

} // namespace kvr
