#pragma once

// The edition's version settings: the base facts plus payment rules, postal delivery and surcharges.

#include <memory>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QString>

#include "settings/lab/versionsettings.h"
#include "settings/lab/zahlungsartdefinition.h"

namespace kvr {

/// Whether orders may be sent by post, and the dealer that stands for postal delivery.
struct TKvrVersionSettingsPostversand
{
    bool Active = false;
    int DealerId = 0;
};

/// An amount added to every order of one delivery type up to and including a date.
struct TKvrVersionSettingsZuschlag
{
    double Value = 0.0;
    QDateTime ValidThru;
    TDeliveryType Delivery = TDeliveryType::Shop;
};

/// Whether the newsletter choice is shown, and its preset.
struct TKvrVersionSettingsNewsletter
{
    bool Visible = false;
    bool Default = true;
};

/// Whether the customer must confirm the terms on the first order.
struct TKvrVersionSettingsAgb
{
    bool FirstConfirmationRequired = true;
};

/// One optional field of the customer data: shown or not, its caption and preset.
struct TKvrVersionSettingsFieldParameter
{
    bool Visible = false;
    QString Title;
    QString DefaultValue;
};

/// version.zip as the program uses it, with its dated upgrade steps.
class TKvrVersionSettings : public TVersionSettings
{
public:
    TKvrVersionSettings();
    ~TKvrVersionSettings() override;

    static const TSettingsDescriptor& ClassDescriptor();
    const TSettingsDescriptor& Descriptor() const override;

    void ReadXml(const QDomDocument& document) override;
    bool Upgrade(QDomDocument& document) override;

    /// The offered payment kinds, in reading order: credit card, invoice, direct debit.
    const std::vector<std::unique_ptr<TZahlungsArtDefinition>>& PaymentMethods() const
    {
        return m_paymentMethods;
    }
    const TKvrVersionSettingsPostversand& Postversand() const { return m_postversand; }
    const std::vector<TKvrVersionSettingsZuschlag>& Zuschlaege() const { return m_zuschlaege; }
    const TKvrVersionSettingsNewsletter& Newsletter() const { return m_newsletter; }
    const TKvrVersionSettingsAgb& Agb() const { return m_agb; }
    const TKvrVersionSettingsFieldParameter& MemberNumberField() const { return m_memberNumberField; }

    /// The rule of that kind; null when the kind is not offered.
    const TZahlungsArtDefinition* FindPaymentMethod(TZahlungsArtKind kind) const;
    /// The kind's limit; 0 when it is not offered.
    double GetPaymentLimit(TZahlungsArtKind kind) const;
    /// The kind is offered and allowed with that delivery type.
    bool IsPaymentAllowed(TZahlungsArtKind kind, TDeliveryType delivery) const;
    /// The sum of the surcharges of that delivery type still valid on `date` (time of day ignored).
    double GetSurcharge(TDeliveryType delivery, const QDate& date) const;
    /// The partner-portal edition: the distribution code is exactly "OKVR".
    bool IsOmbralinkDistribution() const;

private:
    void ReadPaymentMethods(const QDomElement& root);
    void ReadZuschlaege(const QDomElement& root);

    std::vector<std::unique_ptr<TZahlungsArtDefinition>> m_paymentMethods;
    TKvrVersionSettingsPostversand m_postversand;
    std::vector<TKvrVersionSettingsZuschlag> m_zuschlaege;
    TKvrVersionSettingsNewsletter m_newsletter;
    TKvrVersionSettingsAgb m_agb;
    TKvrVersionSettingsFieldParameter m_memberNumberField;
};

} // namespace kvr
