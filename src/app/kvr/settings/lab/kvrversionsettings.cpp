/*
 * Reads the edition's rules for payment, postal delivery, surcharges, newsletter, terms and the
 * member number, and brings older documents up to the form that ReadXml expects. Upgrade changes
 * the XML document only; ReadXml then copies its values into the members. Payment rules and
 * surcharges become lists that are rebuilt on each reading, and the query methods search those
 * lists without changing them.
 */
#include "app/kvr/settings/lab/kvrversionsettings.h"

#include <QDomElement>
#include <QLocale>

#include "settings/core/settingsxml.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

/// A payment limit. Limits are written with the fixed decimal comma; a decimal point, as some
/// distributions wrote them, is read as well, so the value never depends on the user's locale.
double ParseLimit(const QString& text)
{
    try {
        // The fixed format has the first say: "12,50" is read here as 12.5. The C locale is tried
        // only after that fails, which covers "12.50".
        return TFixedFormat::TextToFloat(text);
    } catch (const Exception&) {
        bool ok = false;
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok)
            return value;
        // Rethrows the failure of the fixed format, so text that neither reading accepts is
        // reported by the first one.
        throw;
    }
}

// Ties the name of an element below paymentmethods to the payment kind it describes.
struct PaymentChild
{
    const char* name;
    TZahlungsArtKind kind;
};

// The order in which the rules are read and listed.
constexpr PaymentChild kPaymentChildren[] = {
    {"creditcard", TZahlungsArtKind::KreditKarte},
    {"invoice", TZahlungsArtKind::Rechnung},
    {"directdebit", TZahlungsArtKind::Bankeinzug},
};

} // namespace

TKvrVersionSettings::TKvrVersionSettings() = default;
TKvrVersionSettings::~TKvrVersionSettings() = default;

const TSettingsDescriptor& TKvrVersionSettings::ClassDescriptor()
{
    // File name and folder come from the base descriptor, so both classes work on the same archive
    // and differ only in the class name.
    static const TSettingsDescriptor descriptor{QStringLiteral("TKvrVersionSettings"),
                                                TVersionSettings::ClassDescriptor().fileName,
                                                TVersionSettings::ClassDescriptor().inHomeDir};
    return descriptor;
}

const TSettingsDescriptor& TKvrVersionSettings::Descriptor() const
{
    return ClassDescriptor();
}

bool TKvrVersionSettings::Upgrade(QDomDocument& document)
{
    using X = TSettingsXml;
    // The base steps run first, then the edition's in ascending date order, since later steps
    // build on earlier ones. The |= operator evaluates its right side even when changed is already
    // true; a short-circuiting || would skip the remaining steps after the first change.
    bool changed = TVersionSettings::Upgrade(document);
    changed |= ApplyUpgradeStep(document, QStringLiteral("20050516"), [](QDomElement& root) {
        QDomElement auftragExport = X::AddChild(root, QStringLiteral("auftragexport"));
        X::AddChild(auftragExport, QStringLiteral("directory"), QStringLiteral("False"));
    });
    changed |= ApplyUpgradeStep(document, QStringLiteral("20050905"), [](QDomElement& root) {
        QDomElement auftragExport = X::AddChild(root, QStringLiteral("auftragexport"));
        QDomElement cd = X::AddChild(auftragExport, QStringLiteral("cd"));
        X::AddChild(cd, QStringLiteral("usefixedfoldername"), QStringLiteral("True"));
    });
    // Adds the program name where it is missing and takes back the cd element that step 20050905
    // brought in.
    changed |= ApplyUpgradeStep(document, QStringLiteral("20051107"), [](QDomElement& root) {
        if (root.firstChildElement(QStringLiteral("appname")).isNull()) {
            QDomElement appName = root.ownerDocument().createElement(QStringLiteral("appname"));
            X::SetElementText(appName, QStringLiteral("Kalvaro"));
            // The name goes directly behind the first child: children a, b become a, appname, b.
            // An empty root has no node to insert behind, so the name is appended.
            const QDomNode first = root.firstChild();
            if (first.isNull())
                root.appendChild(appName);
            else
                root.insertAfter(appName, first);
        }
        // Two earlier steps each add an auftragexport element, so every element of that name is
        // visited, not just the first.
        for (QDomElement auftragExport = root.firstChildElement(QStringLiteral("auftragexport"));
             !auftragExport.isNull();
             auftragExport = auftragExport.nextSiblingElement(QStringLiteral("auftragexport"))) {
            // The first cd is looked up again after each removal, because a removed node no longer
            // leads to its former siblings.
            for (QDomElement cd = auftragExport.firstChildElement(QStringLiteral("cd")); !cd.isNull();
                 cd = auftragExport.firstChildElement(QStringLiteral("cd")))
                auftragExport.removeChild(cd);
        }
    });
    changed |= ApplyUpgradeStep(document, QStringLiteral("20070707"), [](QDomElement& root) {
        QDomElement newsletter = X::AddChild(root, QStringLiteral("newsletter"));
        X::AddChild(newsletter, QStringLiteral("default"), QStringLiteral("True"));
        X::AddChild(newsletter, QStringLiteral("visible"), QStringLiteral("False"));
    });
    changed |= ApplyUpgradeStep(document, QStringLiteral("20071026"), [](QDomElement& root) {
        QDomElement agb = X::AddChild(root, QStringLiteral("agb"));
        X::AddChild(agb, QStringLiteral("firstConfirmationRequired"), QStringLiteral("True"));
    });
    // ReadXml asks for customerdata/membernumber, so an older document gets the element here,
    // hidden and with a caption ready.
    changed |= ApplyUpgradeStep(document, QStringLiteral("20080516"), [](QDomElement& root) {
        QDomElement customerData = X::AddChild(root, QStringLiteral("customerdata"));
        QDomElement memberNumber = X::AddChild(customerData, QStringLiteral("membernumber"));
        X::AddChild(memberNumber, QStringLiteral("visible"), QStringLiteral("False"));
        X::AddChild(memberNumber, QStringLiteral("title"), QStringLiteral("Kundennummer"));
    });
    return changed;
}

void TKvrVersionSettings::ReadXml(const QDomDocument& document)
{
    // Members are set as the reading proceeds. An exception part of the way leaves the sections
    // read so far with new values and the later ones with their old values.
    TVersionSettings::ReadXml(document);
    const QDomElement root = document.documentElement();

    ReadPaymentMethods(root);

    const QDomElement postal = TXmlTools::RequiredChild(root, QStringLiteral("postaldelivery"));
    m_postversand.Active = TSettingsXml::ReadBool(postal, QStringLiteral("active"), false, true);
    m_postversand.DealerId = static_cast<int>(
        TFixedFormat::TextToInt(ReadChildValue(postal, QStringLiteral("dealerid"), QString(), true)));

    ReadZuschlaege(root);

    const QDomElement newsletter = TXmlTools::RequiredChild(root, QStringLiteral("newsletter"));
    m_newsletter.Visible = TSettingsXml::ReadBool(newsletter, QStringLiteral("visible"), false);
    m_newsletter.Default = TSettingsXml::ReadBool(newsletter, QStringLiteral("default"), true);

    const QDomElement agb = TXmlTools::RequiredChild(root, QStringLiteral("agb"));
    m_agb.FirstConfirmationRequired =
        TSettingsXml::ReadBool(agb, QStringLiteral("firstConfirmationRequired"), true);

    const QDomElement memberNumber =
        TXmlTools::RequiredChild(root, QStringLiteral("customerdata/membernumber"));
    m_memberNumberField.Visible =
        TSettingsXml::ReadBool(memberNumber, QStringLiteral("visible"), false, true);
    m_memberNumberField.Title = ReadChildValue(memberNumber, QStringLiteral("title"), QString());
    // The upgrade steps do not create this child, so a document that got its membernumber from
    // them yields the empty preset.
    m_memberNumberField.DefaultValue =
        ReadChildValue(memberNumber, QStringLiteral("DefaultValue"), QString());
}

void TKvrVersionSettings::ReadPaymentMethods(const QDomElement& root)
{
    // Clearing first keeps a second reading from doubling the rules. It also destroys the old
    // definitions, so pointers from FindPaymentMethod do not outlive a new reading.
    m_paymentMethods.clear();
    const QDomElement methods = TXmlTools::RequiredChild(root, QStringLiteral("paymentmethods"));
    for (const PaymentChild& entry : kPaymentChildren) {
        const QDomElement method = TXmlTools::RequiredChild(methods, QString::fromLatin1(entry.name));
        const QString deliveryType = method.attribute(QStringLiteral("deliverytype"));
        // A missing attribute or "none" in any letter case means the kind is not offered: it gets
        // no entry and its limit is not parsed. An attribute that is present but empty goes on and
        // gives an entry with no delivery type.
        if (!method.hasAttribute(QStringLiteral("deliverytype")) ||
            deliveryType.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            continue;
        TZahlungsArtDefinition::DeliveryTypes types = 0;
        // Both words are looked for independently and in lower case, so "shop,postal" sets both
        // bits whatever stands between them.
        if (deliveryType.contains(QLatin1String("shop")))
            types |= TZahlungsArtDefinition::Bit(TDeliveryType::Shop);
        if (deliveryType.contains(QLatin1String("postal")))
            types |= TZahlungsArtDefinition::Bit(TDeliveryType::Postal);
        const double limit = ParseLimit(method.attribute(QStringLiteral("limit")));
        m_paymentMethods.push_back(std::make_unique<TZahlungsArtDefinition>(entry.kind, types, limit));
    }
}

void TKvrVersionSettings::ReadZuschlaege(const QDomElement& root)
{
    m_zuschlaege.clear();
    // Without extravalues the element is null and so is its first child; the loop does not run and
    // there are no surcharges.
    const QDomElement extraValues = root.firstChildElement(QStringLiteral("extravalues"));
    for (QDomElement child = extraValues.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        TKvrVersionSettingsZuschlag zuschlag;
        const QString delivery = child.attribute(QStringLiteral("delivery"));
        // The text must match exactly. A missing attribute reads as an empty string and therefore
        // ends in the exception, so no surcharge is silently assigned to the wrong delivery type.
        if (delivery == QLatin1String("shop"))
            zuschlag.Delivery = TDeliveryType::Shop;
        else if (delivery == QLatin1String("postal"))
            zuschlag.Delivery = TDeliveryType::Postal;
        else
            throw Exception(QStringLiteral("Unsupported value '") + delivery +
                            QStringLiteral("' for attribute delivery."));
        zuschlag.Value = TFixedFormat::TextToFloat(ReadChildValue(child, QStringLiteral("value"), QString()));
        zuschlag.ValidThru =
            TFixedFormat::TextToDateTime(ReadChildValue(child, QStringLiteral("validthru"), QString()));
        m_zuschlaege.push_back(zuschlag);
    }
}

const TZahlungsArtDefinition* TKvrVersionSettings::FindPaymentMethod(TZahlungsArtKind kind) const
{
    // The first match is enough, as kPaymentChildren names each kind once. The list keeps
    // ownership of the returned definition.
    for (const auto& method : m_paymentMethods) {
        if (method->Kind() == kind)
            return method.get();
    }
    return nullptr;
}

double TKvrVersionSettings::GetPaymentLimit(TZahlungsArtKind kind) const
{
    const TZahlungsArtDefinition* method = FindPaymentMethod(kind);
    // A result of 0 can also be the limit of an offered kind; FindPaymentMethod tells the two
    // cases apart.
    return method ? method->Limit() : 0.0;
}

bool TKvrVersionSettings::IsPaymentAllowed(TZahlungsArtKind kind, TDeliveryType delivery) const
{
    const TZahlungsArtDefinition* method = FindPaymentMethod(kind);
    return method && method->HasDeliveryType(delivery);
}

double TKvrVersionSettings::GetSurcharge(TDeliveryType delivery, const QDate& date) const
{
    double sum = 0.0;
    for (const auto& zuschlag : m_zuschlaege) {
        // Matching surcharges add up, and the last day still counts. With 2.50 for shop until 31
        // December and 1.00 for shop until 30 June, 30 June gives 3.50 and 1 July gives 2.50.
        if (zuschlag.Delivery == delivery && zuschlag.ValidThru.date() >= date)
            sum += zuschlag.Value;
    }
    return sum;
}

bool TKvrVersionSettings::IsOmbralinkDistribution() const
{
    return Distribution() == QLatin1String("OKVR");
}

} // namespace kvr
