/*
 * Reads the version document into members: version number, countries, dealer, feature switches and
 * currency. Only the dealer's id and name are written back, through WriteXml, and Save refuses to
 * run. Reading and writing both call the inherited method first and then work on the root element.
 * The switches are parsed in different ways, so a text that turns one on need not work for
 * another.
 */
#include "settings/versionsettings.h"

#include <QDomElement>
#include <QDomText>

#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/stringtools.h"

namespace kvr {

namespace {

int ToInt(const QString& text)
{
    // The cast does not check the range, so the number in the text must fit an int.
    return static_cast<int>(TFixedFormat::TextToInt(text));
}

/// Replaces the text of the first child `name` of `parent`, creating the child when it is missing.
void SetChildText(QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        child = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
    // Removing the first child moves the next one up, so the loop ends once all old content is
    // gone. The new text is then the only content; appending without this would join it to the old
    // text.
    while (child.hasChildNodes())
        child.removeChild(child.firstChild());
    child.appendChild(parent.ownerDocument().createTextNode(text));
}

} // namespace

TVersionSettings::TVersionSettings() = default;
TVersionSettings::~TVersionSettings() = default;

const TSettingsDescriptor& TVersionSettings::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TVersionSettings"), QStringLiteral("version.zip"),
                                                true};
    return descriptor;
}

const TSettingsDescriptor& TVersionSettings::Descriptor() const
{
    return ClassDescriptor();
}

void TVersionSettings::Save()
{
    // Overrides the inherited save so that a call through the base class raises as well, without
    // touching the archive.
    throw Exception(QStringLiteral("TVersionSettings.Save: Unsupported Method"));
}

void TVersionSettings::ReadXml(const QDomDocument& document)
{
    TSettings::ReadXml(document);
    const QDomElement root = document.documentElement();
    m_version = ToInt(root.attribute(QStringLiteral("version")));

    // The list is cleared first because the loop appends; a second read would otherwise repeat the
    // countries.
    m_countries.clear();
    const QDomElement countries = RequiredChild(root, QStringLiteral("countries"));
    // Each child element counts as a country whatever its tag name, and document order is kept.
    // Comments and loose text between the elements are skipped.
    for (QDomElement child = countries.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        m_countries << child.text();

    m_appName = ReadChildValue(root, QStringLiteral("appname"), QString());
    m_distribution = ReadChildValue(root, QStringLiteral("distribution"), QString(), true);

    const QDomElement dealer = RequiredChild(root, QStringLiteral("dealer"));
    m_zentrale.SetId(ToInt(ReadChildValue(dealer, QStringLiteral("id"), QString(), true)));
    m_zentrale.SetName(ReadChildValue(dealer, QStringLiteral("name"), QString()));
    m_zentrale.SetHomepage(ReadChildValue(dealer, QStringLiteral("homepage"), QString()));

    // Only "on" in any letter case switches this on: "ON" compares equal and gives true, while
    // "1", "true" or a missing element gives false.
    m_bonActive = ReadChildValue(root, QStringLiteral("bon"), QStringLiteral("off"))
                      .compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;

    const QDomElement imageCutter = root.firstChildElement(QStringLiteral("imagecutter"));
    // The checks run from left to right, so TextToBool sees the text only when both the element
    // and its attribute exist; otherwise the switch is off.
    m_imageCutterActive = !imageCutter.isNull() && imageCutter.hasAttribute(QStringLiteral("active")) &&
                          TFixedFormat::TextToBool(imageCutter.attribute(QStringLiteral("active")));

    const QDomElement auftragExport = RequiredChild(root, QStringLiteral("auftragexport"));
    m_auftragExport.Directory =
        TFixedFormat::TextToBool(ReadChildValue(auftragExport, QStringLiteral("directory"), QString(), true));
    // The default passes through BoolToText so that it has a form TextToBool can parse, just like
    // a stored value.
    m_auftragExport.Individualization = TFixedFormat::TextToBool(
        ReadChildValue(auftragExport, QStringLiteral("individualization"), TFixedFormat::BoolToText(false)));

    m_currency = ReadChildValue(root, QStringLiteral("currency"), QStringLiteral("EUR"));
}

void TVersionSettings::WriteXml(QDomDocument& document)
{
    TSettings::WriteXml(document);
    QDomElement root = document.documentElement();
    // An existing dealer element is changed in place, so its other children, such as homepage,
    // stay as they are.
    QDomElement dealer = root.firstChildElement(QStringLiteral("dealer"));
    if (dealer.isNull())
        dealer = root.appendChild(document.createElement(QStringLiteral("dealer"))).toElement();
    // The id is padded with zeros to a width of four, so 42 is written with two zeros added.
    SetChildText(dealer, QStringLiteral("id"),
                 TStringTools::Pad(QString::number(m_zentrale.Id()), 4, QLatin1Char('0'), true));
    // An empty name is written as the German word for "user-defined", so reading the document back
    // gives that text and not an empty name.
    SetChildText(dealer, QStringLiteral("name"),
                 m_zentrale.Name().isEmpty() ? QStringLiteral("Benutzerdefiniert") : m_zentrale.Name());
}

} // namespace kvr
