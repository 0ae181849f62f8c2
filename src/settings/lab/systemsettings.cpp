/*
 * Turns the lab's system document into typed fields and answers lookups on them. ReadXml walks the
 * root's children, emptying each list before it refills it, so one object can be read repeatedly.
 * The service paths go to the m_urls object, whose virtual Read lets an edition add its own keys.
 * The lookups work on what the last ReadXml stored, compare names ignoring case and differ in
 * whether the first or the last match wins. Nothing is written back: Save raises.
 */
#include "settings/lab/systemsettings.h"

#include <QDomElement>
#include <QFileInfo>

#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/imagesize.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

// Narrows to int, so it fits only values within the int range; uploadsizelimit is read without it.
int ToInt(const QString& text)
{
    return static_cast<int>(TFixedFormat::TextToInt(text));
}

// For children that must exist; optional ones are read through ReadChildValue or firstChildElement
// instead.
QString ChildText(const QDomElement& element, const QString& name)
{
    return TXmlTools::RequiredChild(element, name).text();
}

// Visits direct child elements in document order and skips text and comments. A null parent has no
// first child, so an absent optional section simply gives no visits. The next sibling is taken
// from `child` after the visit, so `visit` must not detach it.
template <class F> void ForEachChildElement(const QDomElement& parent, F&& visit)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        visit(child);
}

// Takes the part after the last point: "scan.tar.gz" gives "gz", and a name without a point gives
// an empty string.
QString Extension(const QString& fileName)
{
    return QFileInfo(fileName).suffix();
}

} // namespace

void TSystemSettingsImageQuality::Load(const QDomElement& element)
{
    Guarded(QStringLiteral("error in TSystemSettingsImageQuality.Load"), [&] {
        Title = element.attribute(QStringLiteral("title"));
        Width = ToInt(element.attribute(QStringLiteral("width")));
        Height = ToInt(element.attribute(QStringLiteral("height")));
        Filename = element.attribute(QStringLiteral("filename"));
    });
}

void TSystemSettingsUrls::Read(const QDomElement& urls)
{
    Version = ChildText(urls, QStringLiteral("version"));
    System = ChildText(urls, QStringLiteral("system"));
    Order = ChildText(urls, QStringLiteral("order"));
    Check = ChildText(urls, QStringLiteral("check"));
    Upload = ChildText(urls, QStringLiteral("upload"));
    // Required like its neighbours, but a missing child is reported in the manner of
    // ReadChildValue, with its Warning line and error.
    Articles = TSettings::ReadChildValue(urls, QStringLiteral("articles"), QString(), true);
    Bon = ChildText(urls, QStringLiteral("bon"));
    Card = ChildText(urls, QStringLiteral("card"));
    // From here on the keys are optional, and a missing one leaves an empty path.
    PluginDownload = TSettings::ReadChildValue(urls, QStringLiteral("plugindownload"), QString());
    PluginProjectTemplate =
        TSettings::ReadChildValue(urls, QStringLiteral("pluginprojecttemplate"), QString());
    Directsmile = TSettings::ReadChildValue(urls, QStringLiteral("directsmile"), QString());
    PrepareFtp = TSettings::ReadChildValue(urls, QStringLiteral("prepareftp"), QString());
    Support = TSettings::ReadChildValue(urls, QStringLiteral("support"), QString());
    SupportFile = TSettings::ReadChildValue(urls, QStringLiteral("supportfile"), QString());
}

TSystemSettings::TSystemSettings() : TSystemSettings(std::make_unique<TSystemSettingsUrls>()) {}

// `urls` must not be null, as ReadXml and Urls() dereference m_urls without a check.
TSystemSettings::TSystemSettings(std::unique_ptr<TSystemSettingsUrls> urls) : m_urls(std::move(urls)) {}

TSystemSettings::~TSystemSettings() = default;

const TSettingsDescriptor& TSystemSettings::ClassDescriptor()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const TSettingsDescriptor descriptor{QStringLiteral("TSystemSettings"),
                                                QStringLiteral("system.zip"), true};
    return descriptor;
}

const TSettingsDescriptor& TSystemSettings::Descriptor() const
{
    return ClassDescriptor();
}

// Builds the base class with the base URL set. A derived class has to override this, or a trial
// read would skip the keys of its own URL object.
std::unique_ptr<TSystemSettings> TSystemSettings::CreateScratch() const
{
    return std::make_unique<TSystemSettings>();
}

void TSystemSettings::Save()
{
    throw Exception(QStringLiteral("TSystemSettings.Save: Unsupported Method"));
}

// Fields are replaced one after another as the document is walked. If a required child is missing
// halfway, the fields before it already hold new values and those after it still hold the old
// ones, so an object in use should not serve for a trial read.
void TSystemSettings::ReadXml(const QDomDocument& document)
{
    const QDomElement root = document.documentElement();
    m_version = root.attribute(QStringLiteral("version"));

    m_files.clear();
    ForEachChildElement(TXmlTools::RequiredChild(root, QStringLiteral("files")),
                        [&](const QDomElement& child) { m_files << child.text(); });

    m_urls->Read(TXmlTools::RequiredChild(root, QStringLiteral("internet/urls")));

    m_servers.clear();
    ForEachChildElement(TXmlTools::RequiredChild(root, QStringLiteral("internet/servers")),
                        [&](const QDomElement& child) {
                            TSystemSettingsServer server;
                            server.Id = ToInt(child.attribute(QStringLiteral("id")));
                            // Only the id is an attribute; host and login are packed into the
                            // element's text.
                            ParseServer(server, child.text());
                            m_servers.push_back(std::move(server));
                        });

    m_httpTimeout = ToInt(ReadChildValue(root, QStringLiteral("httptimeout"), QStringLiteral("0")));
    // A missing element has empty text, which does not equal "jp2", so the setting becomes false.
    m_uploadJpeg2000 = root.firstChildElement(QStringLiteral("uploadfileformat"))
                           .text()
                           .compare(QLatin1String("jp2"), Qt::CaseInsensitive) == 0;
    // The default is passed as text through the same parser, so ResizeMethodName and
    // ParseResizeMethod must agree on the spelling of each method.
    m_resizeMethod = ParseResizeMethod(
        ReadChildValue(root, QStringLiteral("resizemethod"), ResizeMethodName(TResizeMethod::ImageMagick)));
    // Stored as qint64 without ToInt, whose cast would cut a limit above 2147483647.
    m_uploadSizeLimit =
        TFixedFormat::TextToInt(ReadChildValue(root, QStringLiteral("uploadsizelimit"), QStringLiteral("0")));

    m_qualityFactors.clear();
    ForEachChildElement(root.firstChildElement(QStringLiteral("qualityfactor")),
                        [&](const QDomElement& child) {
                            for (auto& entry : m_qualityFactors) {
                                if (entry.first.compare(child.tagName(), Qt::CaseInsensitive) == 0) {
                                    // A repeated extension overwrites the value but keeps the
                                    // first entry's name and place: jpg=80 followed by JPG=85
                                    // leaves the single entry jpg=85.
                                    entry.second = child.text();
                                    return;
                                }
                            }
                            m_qualityFactors.append({child.tagName(), child.text()});
                        });

    m_imageQualities.clear();
    ForEachChildElement(root.firstChildElement(QStringLiteral("imagequalities")),
                        [&](const QDomElement& child) {
                            TSystemSettingsImageQuality quality;
                            quality.Load(child);
                            m_imageQualities.push_back(std::move(quality));
                        });

    m_supportTopics.clear();
    // The support section is optional; a null element yields no groups.
    ReadSupportTopics(root.firstChildElement(QStringLiteral("support")));

    m_transferSizes.clear();
    ForEachChildElement(
        TXmlTools::RequiredChild(root, QStringLiteral("transfersizes")), [&](const QDomElement& child) {
            // Joined into one text that TransferSizeValue later splits at the first "=".
            m_transferSizes << child.attribute(QStringLiteral("name")) + QLatin1Char('=') + child.text();
        });

    m_pluginVersions.clear();
    ForEachChildElement(
        TXmlTools::RequiredChild(root, QStringLiteral("pluginversions")), [&](const QDomElement& child) {
            m_pluginVersions.push_back({child.tagName(), child.attribute(QStringLiteral("title")),
                                        child.attribute(QStringLiteral("description")),
                                        child.attribute(QStringLiteral("currVersion")),
                                        child.attribute(QStringLiteral("minVersion")),
                                        child.attribute(QStringLiteral("minBuild"))});
        });

    m_dpi = ToInt(ChildText(root, QStringLiteral("dpi")));
    // Read as an int and only then widened to double, so the limits are whole numbers.
    m_minSize = static_cast<double>(ToInt(ChildText(root, QStringLiteral("minsize"))));
    m_warnSize = static_cast<double>(ToInt(ChildText(root, QStringLiteral("warnsize"))));
    // The default is set before the lookup so that re-reading a document without this element
    // returns to 40 instead of keeping the previous document's value. The fill percentage below
    // follows the same pattern with 97.
    m_resizeMegapixelMax = 40;
    if (const QDomElement e = root.firstChildElement(QStringLiteral("resizemegapixelmax")); !e.isNull())
        m_resizeMegapixelMax = ToInt(e.text());
    m_burningFillPercent = 97;
    if (const QDomElement e = root.firstChildElement(QStringLiteral("burningfillpercent")); !e.isNull())
        m_burningFillPercent = ToInt(e.text());
}

void TSystemSettings::ReadSupportTopics(const QDomElement& support)
{
    ForEachChildElement(support, [&](const QDomElement& group) { LaodSupportTopicGroup(group); });
}

// Flattens one group into topics that each carry the group's title: a group "Print" with the
// topics "Colour" and "Size" adds {Colour, Print} and {Size, Print}.
void TSystemSettings::LaodSupportTopicGroup(const QDomElement& group)
{
    Guarded(ClassName() + QStringLiteral(".LaodSupportTopicGroup"), [&] {
        ForEachChildElement(group, [&](const QDomElement& topic) {
            const QDomElement parent = topic.parentNode().toElement();
            // Checked once for each topic, so an element of another name raises only if it has
            // child elements.
            if (parent.tagName().compare(QLatin1String("group"), Qt::CaseInsensitive) != 0)
                throw Exception(
                    QStringLiteral(
                        "TSystemSettingsSupportTopic.Load: topic parent is supposed to be group and is %1")
                        .arg(parent.tagName()));
            m_supportTopics.push_back(
                {topic.attribute(QStringLiteral("title")), parent.attribute(QStringLiteral("title"))});
        });
    });
}

QString TSystemSettings::TransferSizeValue(const QString& name) const
{
    for (const QString& entry : m_transferSizes) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // Splitting at the first "=" keeps later ones in the value: "small=a=b" gives "a=b" for
        // "small". The first matching entry wins.
        if (entry.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return entry.mid(equals + 1);
    }
    return QString();
}

// The reference points into m_servers and is invalid once ReadXml has run again; the same holds
// for the pointer from FindServer.
const TSystemSettingsServer& TSystemSettings::DefaultServer() const
{
    if (m_servers.empty())
        throw Exception(QStringLiteral("%1.DefaultServer: no server configured").arg(ClassName()));
    return m_servers.front();
}

const TSystemSettingsServer* TSystemSettings::FindServer(int id) const
{
    // Searching backwards makes the later entry win when two servers share an id.
    for (auto it = m_servers.rbegin(); it != m_servers.rend(); ++it) {
        if (it->Id == id)
            return &*it;
    }
    return nullptr;
}

// Copies host and login but not the Id, so `target` keeps its own.
void TSystemSettings::AssignServer(TSystemSettingsServer& target, const TSystemSettingsServer& source)
{
    target.Host = source.Host;
    target.User = source.User;
    target.Password = source.Password;
}

// For "joe:pw@host" the colon is at 3, `rest` is "pw@host", and the parts are joe, pw and host. A
// later "@" stays in the host: "joe:pw@a@b" gives the host "a@b".
void TSystemSettings::ParseServer(TSystemSettingsServer& server, const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Without a colon indexOf gives -1, so mid(0) takes the whole text. The host below relies on
    // the same arithmetic when there is no "@".
    const QString rest = text.mid(colon + 1);
    server.User = colon >= 0 ? text.left(colon) : QString();
    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    server.Password = at >= 0 ? rest.left(at) : QString();
    server.Host = rest.mid(at + 1);
}

bool TSystemSettings::IsSupportedFile(const QString& fileName) const
{
    const QString extension = Extension(fileName);
    // Entries are compared with the bare extension, so they must be listed without a point.
    for (const QString& file : m_files) {
        if (file.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int TSystemSettings::GetQualityFactor(const QString& fileName) const
{
    return GetQualityFactor(m_qualityFactors, fileName);
}

int TSystemSettings::GetQualityFactor(const QList<QPair<QString, QString>>& factors, const QString& fileName)
{
    QString extension = Extension(fileName);
    // Only the file's side is mapped, so the factor has to be listed under jpg to be found.
    if (extension.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        extension = QStringLiteral("jpg");
    for (const auto& [name, value] : factors) {
        // Factors are stored as text and converted at each lookup, not while loading.
        if (name.compare(extension, Qt::CaseInsensitive) == 0)
            return ToInt(value);
    }
    return 90;
}

const TSystemSettingsImageQuality* TSystemSettings::FindImageQuality(int width, int height) const
{
    TImageSize image(width, height);
    image.NormalizeOrientation();
    // Returns the first hit from the end, so the steps must be listed from small to large. With
    // steps 800x600 and 1600x1200, an image of 1200x1600 reaches the second once both are turned
    // alike, while 1500x1200 falls back to the first.
    for (auto it = m_imageQualities.rbegin(); it != m_imageQualities.rend(); ++it) {
        TImageSize quality(it->Width, it->Height);
        quality.NormalizeOrientation();
        if (image.Width() >= quality.Width() && image.Height() >= quality.Height())
            return &*it;
    }
    return nullptr;
}

QString TSystemSettings::GetPluginVersion(const QString& name, int kind) const
{
    for (const TSystemSettingsPlugin& plugin : m_pluginVersions) {
        if (plugin.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        switch (kind) {
        case 0:
            return plugin.CurrVersion;
        case 1:
            return plugin.MinVersion;
        case 2:
            return plugin.MinBuild;
        default:
            // Reached only after the name has matched; an unknown plugin gives an empty string
            // whatever `kind` is.
            throw Exception(QStringLiteral("GetPluginVersion: VersionType %1 not known").arg(kind));
        }
    }
    return QString();
}

QString TSystemSettings::ResizeMethodName(TResizeMethod method)
{
    switch (method) {
    case TResizeMethod::ImageMagick:
        return QStringLiteral("imagemagick");
    case TResizeMethod::StretchBlt:
        return QStringLiteral("stretchblt");
    case TResizeMethod::Bitmap32:
        return QStringLiteral("bitmap32");
    }
    // Only a number cast to the enum without a matching enumerator gets here.
    return QString();
}

TResizeMethod TSystemSettings::ParseResizeMethod(const QString& text)
{
    // An element that is present but empty counts as ImageMagick, the same as a missing one.
    if (text.isEmpty() || text.compare(QLatin1String("imagemagick"), Qt::CaseInsensitive) == 0)
        return TResizeMethod::ImageMagick;
    if (text.compare(QLatin1String("stretchblt"), Qt::CaseInsensitive) == 0)
        return TResizeMethod::StretchBlt;
    if (text.compare(QLatin1String("bitmap32"), Qt::CaseInsensitive) == 0)
        return TResizeMethod::Bitmap32;
    throw Exception(QStringLiteral("Invalid ResizeMethod %1").arg(text));
}

} // namespace kvr
