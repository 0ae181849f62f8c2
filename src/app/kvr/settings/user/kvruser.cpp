/*
 * Moves a customer's data between a TKvrUser and its XML element and keeps track of changes that
 * matter elsewhere. ReadXml and WriteXml mirror each other and share the attribute names and the
 * table of delivery fields. The setters for e-mail and member number do more than store: one
 * notifies listeners, the other may mark the user for synchronization.
 */
#include "app/kvr/settings/user/kvruser.h"

#include "settings/core/settings.h"
#include "settings/core/settingsxml.h"
#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

const QString kFirstRun = QStringLiteral("firstRun");
const QString kSynchronizationRequired = QStringLiteral("synchronizationRequired");
const QString kDelivery = QStringLiteral("delivery");
const QString kActive = QStringLiteral("active");

// The last argument marks the child as one that has to be present, unlike the delivery and
// newsletter values, which are read without it.
QString Required(const QDomElement& parent, const char* name)
{
    return TSettings::ReadChildValue(parent, QLatin1String(name), QString(), true);
}

/// The address fields of the delivery element, in document order.
struct DeliveryFields
{
    const char* name;
    QString TKvrUser::*field;
};

// Reading and writing both loop over this table through member pointers, so a new address field
// needs one entry here and is then handled in both directions.
constexpr DeliveryFields kDeliveryFields[] = {
    {"name", &TKvrUser::DeliveryName},       {"street", &TKvrUser::DeliveryStreet},
    {"country", &TKvrUser::DeliveryCountry}, {"zip", &TKvrUser::DeliveryZip},
    {"city", &TKvrUser::DeliveryCity},
};

} // namespace

TNewsletterChoice TKvrUser::NewsletterFromText(const QString& text)
{
    // Letter case is ignored, and other text, including empty text, means that no choice was made.
    // "TRUE" is read as Yes and written back as "true".
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return TNewsletterChoice::Yes;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return TNewsletterChoice::No;
    return TNewsletterChoice::NotChosen;
}

QString TKvrUser::NewsletterToText(TNewsletterChoice choice)
{
    switch (choice) {
    case TNewsletterChoice::Yes:
        return QStringLiteral("true");
    case TNewsletterChoice::No:
        return QStringLiteral("false");
    case TNewsletterChoice::NotChosen:
        break;
    }
    return QString();
}

void TKvrUser::SetEmail(const QString& email)
{
    // Setting the same address again notifies nobody. The new value is stored before the
    // notification, so listeners that ask for it see the new one.
    if (email == m_email)
        return;
    m_email = email;
    m_changed.Notify();
}

void TKvrUser::SetMemberNumber(const QString& memberNumber)
{
    // The comparison needs the old number, so it must come before the assignment. Without an
    // e-mail address the number is stored but no synchronization is requested; a request already
    // pending is never withdrawn here.
    if (memberNumber != m_memberNumber && !m_email.isEmpty())
        SynchronizationRequired = true;
    m_memberNumber = memberNumber;
}

void TKvrUser::ReadXml(const QDomElement& user)
{
    FirstRun = TSettingsXml::ReadBoolAttribute(user, kFirstRun, false);
    // attribute() gives an empty string for a missing attribute, so only this test can report the
    // absence by name.
    if (!user.hasAttribute(kSynchronizationRequired))
        throw Exception(QStringLiteral("Attribute ") + kSynchronizationRequired +
                        QStringLiteral(" not found"));
    SynchronizationRequired = TFixedFormat::TextToBool(user.attribute(kSynchronizationRequired));

    Name = Required(user, "name");
    Street = Required(user, "street");
    Country = Required(user, "country");
    Zip = Required(user, "zip");
    City = Required(user, "city");

    // The delivery element is optional. Without it the address is inactive and its fields are
    // emptied, so nothing remains from an earlier reading.
    const QDomElement delivery = user.firstChildElement(kDelivery);
    DeliveryActive = !delivery.isNull() && TSettingsXml::ReadBoolAttribute(delivery, kActive, false);
    for (const DeliveryFields& entry : kDeliveryFields)
        this->*entry.field = delivery.isNull()
                                 ? QString()
                                 : TSettings::ReadChildValue(delivery, QLatin1String(entry.name), QString());

    Phone = Required(user, "phone");
    Mobile = Required(user, "mobile");
    // E-mail and member number are assigned directly and not through their setters, so loading
    // neither notifies listeners nor overrides the synchronization flag read above.
    m_email = Required(user, "email");
    m_memberNumber = Required(user, "membernumber");
    SetPassword(Required(user, "password"));
    m_newsletter =
        NewsletterFromText(TSettings::ReadChildValue(user, QStringLiteral("newsletter"), QString()));
}

void TKvrUser::WriteXml(QDomElement& user) const
{
    user.setAttribute(kFirstRun, TFixedFormat::BoolToText(FirstRun));
    user.setAttribute(kSynchronizationRequired, TFixedFormat::BoolToText(SynchronizationRequired));

    TSettingsXml::WriteText(user, QStringLiteral("name"), Name);
    TSettingsXml::WriteText(user, QStringLiteral("street"), Street);
    TSettingsXml::WriteText(user, QStringLiteral("country"), Country);
    TSettingsXml::WriteText(user, QStringLiteral("zip"), Zip);
    TSettingsXml::WriteText(user, QStringLiteral("city"), City);

    // The delivery data goes only into an element that the document already has; none is created
    // here.
    QDomElement delivery = user.firstChildElement(kDelivery);
    if (!delivery.isNull()) {
        delivery.setAttribute(kActive, TFixedFormat::BoolToText(DeliveryActive));
        for (const DeliveryFields& entry : kDeliveryFields)
            TSettingsXml::WriteText(delivery, QLatin1String(entry.name), this->*entry.field);
    }

    TSettingsXml::WriteText(user, QStringLiteral("phone"), Phone);
    TSettingsXml::WriteText(user, QStringLiteral("mobile"), Mobile);
    TSettingsXml::WriteText(user, QStringLiteral("email"), m_email);
    TSettingsXml::WriteText(user, QStringLiteral("membernumber"), m_memberNumber);
    TSettingsXml::WriteText(user, QStringLiteral("password"), m_password);
    // NotChosen is written as empty text, which NewsletterFromText turns back into NotChosen.
    TSettingsXml::WriteText(user, QStringLiteral("newsletter"), NewsletterToText(m_newsletter));
}

} // namespace kvr
