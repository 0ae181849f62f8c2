/*
 * Moves the edition's user settings between an XML document and the object's fields, and brings
 * older documents up to the current layout. Upgrade, ReadXml and WriteXml each let the base class
 * work first and then handle the edition's own elements; the user element is passed on to the
 * customer object. The layout changes are a table of dated steps that Upgrade goes through from
 * oldest to newest. They create elements that ReadXml and WriteXml look up, so Upgrade belongs
 * before reading an older document.
 */
#include "app/kvr/settings/user/kvrusersettings.h"

#include <functional>
#include <vector>

#include <QDomDocument>

#include "settings/core/settingsxml.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

const QString kUser = QStringLiteral("user");
const QString kDealer = QStringLiteral("dealer");
const QString kShopWithPostal = QStringLiteral("shopwithpostal");
const QString kNews = QStringLiteral("news");
const QString kAgb = QStringLiteral("agb");
const QString kConfirmed = QStringLiteral("confirmed");
const QString kFilebase = QStringLiteral("filebase");
const QString kBrowseDirectory = QStringLiteral("browsedirectory");

const QString kFalse = QStringLiteral("False");
const QString kTrue = QStringLiteral("True");

using Step = std::function<void(QDomElement& root)>;

struct UpgradeStep
{
    // Eight digits with the year first, so that text order is also order in time: "20070106" sorts
    // before "20070707".
    const char* date;
    Step change;
};

// A step whose parent element is missing creates it once at the end of the root, so that a damaged
// document is completed instead of failing; an element that a step adds and that is there already
// keeps its value.
QDomElement Parent(QDomElement& root, const char* name)
{
    return TSettingsXml::FindOrAppend(root, QLatin1String(name));
}

// The parent comes by value: a QDomElement is a handle to a shared node, so the child lands in the
// document itself, and the result of Parent can be passed on directly.
void Add(QDomElement parent, const char* name, const QString& text = QString())
{
    TSettingsXml::AddChild(parent, QLatin1String(name), text);
}

// The steps in ascending order of date. The order matters twice: NewestVersion takes the last
// entry, and later steps build on what earlier ones left, as 20060426 does with the skin element
// of 20060129. A new step therefore goes at the end.
const std::vector<UpgradeStep>& Steps()
{
    static const std::vector<UpgradeStep> steps = {
        {"20040816", [](QDomElement& root) { Add(Parent(root, "recorder"), "useexternalaspi", kFalse); }},
        {"20050106",
         [](QDomElement& root) {
             // Terms already recorded stay as they are, confirmed or not; only a document without
             // the element is given the version 20050104, marked as confirmed.
             if (!root.firstChildElement(kAgb).isNull())
                 return;
             QDomElement agb = TSettingsXml::AddChild(root, kAgb, QStringLiteral("20050104"));
             agb.setAttribute(kConfirmed, kTrue);
         }},
        {"20050516",
         [](QDomElement& root) {
             QDomElement directoryExport = root.firstChildElement(QStringLiteral("directoryexport"));
             if (directoryExport.isNull()) {
                 // Created by hand because Parent would put a missing element at the end of the
                 // root. Here it goes before recorder, and to the end only when there is no
                 // recorder.
                 directoryExport = root.ownerDocument().createElement(QStringLiteral("directoryexport"));
                 const QDomElement recorder = root.firstChildElement(QStringLiteral("recorder"));
                 if (recorder.isNull())
                     root.appendChild(directoryExport);
                 else
                     root.insertBefore(directoryExport, recorder);
             }
             Add(directoryExport, "directory");
         }},
        {"20050730",
         [](QDomElement& root) {
             Add(Parent(root, "internet"), "imageuploadoptimization", kTrue);
             Add(Parent(root, "directoryexport"), "imageuploadoptimization", kTrue);
         }},
        {"20060129", [](QDomElement& root) { Add(root, "skin"); }},
        {"20060426",
         [](QDomElement& root) {
             // The skin text moves to filebase and the old element goes. The text is read before
             // the removal; without a skin element it is empty, and so is the new filebase. A
             // filebase that is there already keeps its value, and skin is removed all the same.
             const QDomElement skin = root.firstChildElement(QStringLiteral("skin"));
             Add(root, "filebase", skin.text());
             if (!skin.isNull())
                 root.removeChild(skin);
         }},
        {"20061221", [](QDomElement& root) { Add(root, "forcetermination", kFalse); }},
        {"20070106",
         [](QDomElement& root) {
             Add(Parent(root, "internet"), "uploadverification", QStringLiteral("filesize"));
         }},
        {"20070707", [](QDomElement& root) { Add(Parent(root, "user"), "newsletter"); }},
        {"20070729",
         [](QDomElement& root) {
             Add(root, "workingdirectory", QStringLiteral("%appdir%"));
             Add(root, "plugins");
         }},
        {"20071024",
         [](QDomElement& root) {
             QDomElement directoryExport = Parent(root, "directoryexport");
             Add(directoryExport, "encryption", kTrue);
             Add(directoryExport, "directorySelection", QStringLiteral("userdefined"));
         }},
        {"20071125", [](QDomElement& root) { Add(root, "browsedirectory"); }},
        {"20071222", [](QDomElement& root) { Add(root, "debuglog", kFalse); }},
        {"20080516",
         [](QDomElement& root) {
             QDomElement user = Parent(root, "user");
             // Unlike Add, setAttribute overwrites: a value that is already there becomes False.
             user.setAttribute(QStringLiteral("synchronizationRequired"), kFalse);
             Add(user, "membernumber");
         }},
        {"20081210",
         [](QDomElement& root) {
             QDomElement adobeRgb = Parent(root, "adobergb");
             Add(adobeRgb, "hastested", kFalse);
             Add(adobeRgb, "passed", kFalse);
             Add(adobeRgb, "deactivated", kFalse);
         }},
        {"20100801",
         [](QDomElement& root) {
             QDomElement warning = Parent(root, "ressourceLimitWarning");
             Add(warning, "lastwarning");
             Add(warning, "discspaceRequired", QStringLiteral("0"));
         }},
        {"20100902", [](QDomElement& root) { Add(root, "directsmileversion"); }},
        {"20100920",
         [](QDomElement& root) {
             // The Adobe RGB test has to run again.
             QDomElement adobeRgb = Parent(root, "adobergb");
             Add(adobeRgb, "imageadddialogdeactivated", kFalse);
             Add(adobeRgb, "autofilldialogdeactivated", kFalse);
             // Add would keep the old results, so the two flags are set outright. A missing flag
             // stays missing; creating it is the business of step 20081210.
             for (const char* name : {"hastested", "passed"}) {
                 QDomElement flag = adobeRgb.firstChildElement(QLatin1String(name));
                 if (!flag.isNull())
                     TSettingsXml::SetElementText(flag, kFalse);
             }
         }},
        {"20100921", [](QDomElement& root) { Add(root, "pluginprojecttemplateversion"); }},
        {"20120717",
         [](QDomElement& root) {
             QDomElement user = Parent(root, "user");
             if (!user.firstChildElement(QStringLiteral("delivery")).isNull())
                 return;
             QDomElement delivery = TSettingsXml::AddChild(user, QStringLiteral("delivery"));
             delivery.setAttribute(QStringLiteral("active"), kFalse);
             for (const char* name : {"name", "street", "country", "zip", "city"})
                 Add(delivery, name);
         }},
    };
    return steps;
}

} // namespace

TKvrUserSettings::TKvrUserSettings() = default;
TKvrUserSettings::~TKvrUserSettings() = default;

const TSettingsDescriptor& TKvrUserSettings::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TKvrUserSettings"),
                                                QStringLiteral("user.zip"), true};
    return descriptor;
}

const TSettingsDescriptor& TKvrUserSettings::Descriptor() const
{
    return ClassDescriptor();
}

QString TKvrUserSettings::NewestVersion()
{
    // The table is never empty, so back() is valid, and a step added at the end raises the version
    // by itself.
    return QLatin1String(Steps().back().date);
}

bool TKvrUserSettings::Upgrade(QDomDocument& document)
{
    bool changed = TUserSettings::Upgrade(document);
    // The call stands to the left of ||; the other way round, the first reported change would keep
    // all later steps from being called.
    for (const UpgradeStep& step : Steps())
        changed = ApplyUpgradeStep(document, QLatin1String(step.date), step.change) || changed;
    return changed;
}

void TKvrUserSettings::ReadXml(const QDomDocument& document)
{
    TUserSettings::ReadXml(document);
    const QDomElement root = document.documentElement();

    m_customer.ReadXml(TSettingsXml::Child(root, kUser, true));

    const QDomElement dealer = TSettingsXml::Child(root, kDealer, true);
    const QString dealerText = dealer.text().trimmed();
    // An empty element means that no dealer is chosen. A number that IsKnownHaendler rejects is
    // treated the same way, so an unknown dealer is not taken over from the file.
    if (dealerText.isEmpty()) {
        AssignHaendler(std::nullopt);
    } else {
        const int id = static_cast<int>(TFixedFormat::TextToInt(dealerText));
        AssignHaendler(IsKnownHaendler(id) ? std::optional<int>(id) : std::nullopt);
    }
    ShopWithPostal = TSettingsXml::ReadBoolAttribute(dealer, kShopWithPostal, false);

    const QString news = ReadChildValue(root, kNews, QStringLiteral("0")).trimmed();
    News = news.isEmpty() ? 0 : static_cast<int>(TFixedFormat::TextToInt(news));

    const QDomElement agb = TSettingsXml::Child(root, kAgb, true);
    AgbVersion = agb.text();
    AgbConfirmed = TSettingsXml::ReadBoolAttribute(agb, kConfirmed, false);

    Filebase = ReadChildValue(root, kFilebase, QString(), true);
    BrowseDirectory = ReadChildValue(root, kBrowseDirectory, QString(), true);

    // Notified last, when the dealer and all other fields have been read; a listener called
    // earlier would see a mix of old and new values. Every completed read notifies, whether or not
    // the dealer differs.
    HaendlerChanged().Notify();
}

void TKvrUserSettings::WriteXml(QDomDocument& document)
{
    TUserSettings::WriteXml(document);
    QDomElement root = document.documentElement();

    QDomElement user = TSettingsXml::Child(root, kUser, true);
    m_customer.WriteXml(user);

    const std::optional<int> haendler = HaendlerId();
    // No dealer is written as empty text, which ReadXml turns back into no dealer.
    QDomElement dealer =
        TSettingsXml::WriteText(root, kDealer, haendler ? TFixedFormat::IntToText(*haendler) : QString());
    dealer.setAttribute(kShopWithPostal, TFixedFormat::BoolToText(ShopWithPostal));

    TSettingsXml::WriteText(root, kNews, TFixedFormat::IntToText(News));

    QDomElement agb = TSettingsXml::WriteText(root, kAgb, AgbVersion);
    agb.setAttribute(kConfirmed, TFixedFormat::BoolToText(AgbConfirmed));

    TSettingsXml::WriteText(root, kFilebase, Filebase);
    TSettingsXml::WriteText(root, kBrowseDirectory, BrowseDirectory);
}

QString TKvrUserSettings::GetEmail() const
{
    // Taken from the customer on each call, so a change made through Customer() shows at once.
    return m_customer.Email();
}

QString TKvrUserSettings::GetSenderCountry() const
{
    return m_customer.Country;
}

} // namespace kvr
