/*
 * Reads the document describing the program's distribution: countries, names, dealer, feature
 * switches and currency. ReadXml runs the base class first and then fills the fields from the
 * root, raising where a required part is missing. WriteXml takes the reverse path for the dealer's
 * id and name only. Save raises, so changes reach a document only through WriteXml.
 */
#include "settings/lab/versionsettings.h"

#include <QDomElement>

#include "settings/core/settingsxml.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/stringtools.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

int ToInt(const QString& text)
{
    return static_cast<int>(TFixedFormat::TextToInt(text));
}

} // namespace

TVersionSettings::TVersionSettings() = default;
TVersionSettings::~TVersionSettings() = default;

const TSettingsDescriptor& TVersionSettings::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TVersionSettings"),
                                                QStringLiteral("version.zip"), true};
    return descriptor;
}

const TSettingsDescriptor& TVersionSettings::Descriptor() const
{
    return ClassDescriptor();
}

void TVersionSettings::Save()
{
    throw Exception(QStringLiteral("TVersionSettings.Save: Unsupported Method"));
}

void TVersionSettings::ReadXml(const QDomDocument& document)
{
    TSettings::ReadXml(document);
    const QDomElement root = document.documentElement();
    m_version = ToInt(root.attribute(QStringLiteral("version")));

    // Emptied first, so that a second read does not append the countries again.
    m_countries.clear();
    const QDomElement countries = TXmlTools::RequiredChild(root, QStringLiteral("countries"));
    for (QDomElement child = countries.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        m_countries << child.text();

    m_appName = ReadChildValue(root, QStringLiteral("appname"), QString());
    m_distribution = ReadChildValue(root, QStringLiteral("distribution"), QString(), true);

    const QDomElement dealer = TXmlTools::RequiredChild(root, QStringLiteral("dealer"));
    // Within the dealer only the id is required; a missing name or homepage becomes empty.
    m_zentrale.SetId(ToInt(ReadChildValue(dealer, QStringLiteral("id"), QString(), true)));
    m_zentrale.SetName(ReadChildValue(dealer, QStringLiteral("name"), QString()));
    m_zentrale.SetHomepage(ReadChildValue(dealer, QStringLiteral("homepage"), QString()));

    // This switch is the word "on" in any case, not a boolean: "True" leaves it off, as does a
    // missing element.
    m_bonActive = ReadChildValue(root, QStringLiteral("bon"), QStringLiteral("off"))
                      .compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;

    // A missing imagecutter gives a null element, whose attribute is empty, so the default false
    // applies.
    m_imageCutterActive = TSettingsXml::ReadBoolAttribute(
        root.firstChildElement(QStringLiteral("imagecutter")), QStringLiteral("active"), false);

    const QDomElement auftragExport = TXmlTools::RequiredChild(root, QStringLiteral("auftragexport"));
    // `directory` must be present, whereas `individualization` falls back to false.
    m_auftragExport.Directory =
        TSettingsXml::ReadBool(auftragExport, QStringLiteral("directory"), false, true);
    m_auftragExport.Individualization =
        TSettingsXml::ReadBool(auftragExport, QStringLiteral("individualization"), false);

    m_currency = ReadChildValue(root, QStringLiteral("currency"), QStringLiteral("EUR"));
}

void TVersionSettings::WriteXml(QDomDocument& document)
{
    TSettings::WriteXml(document);
    QDomElement root = document.documentElement();
    // An existing dealer element is reused, so its other children, such as the homepage, stay as
    // they are.
    QDomElement dealer = TSettingsXml::FindOrAppend(root, QStringLiteral("dealer"));
    // Zeros pad the id to four characters; ToInt turns the text back into a number on reading.
    TSettingsXml::WriteText(dealer, QStringLiteral("id"),
                            TStringTools::Pad(QString::number(m_zentrale.Id()), 4, QLatin1Char('0'), true));
    // An empty name is not written as such: the placeholder goes into the document, and the next
    // ReadXml returns it as the dealer's name.
    TSettingsXml::WriteText(dealer, QStringLiteral("name"),
                            m_zentrale.Name().isEmpty() ? QStringLiteral("Benutzerdefiniert")
                                                        : m_zentrale.Name());
}

} // namespace kvr
