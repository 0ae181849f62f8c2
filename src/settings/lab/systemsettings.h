#pragma once

// The lab's technical configuration of the client: system.zip.

#include <memory>
#include <utility>
#include <vector>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "settings/core/settings.h"

namespace kvr {

/// One upload server of the lab: its id and the host with the FTP login.
struct TSystemSettingsServer
{
    int Id = 0;
    QString Host;
    QString User;
    QString Password;
};

/// The versions of one plugin that the lab publishes.
struct TSystemSettingsPlugin
{
    QString Name;
    QString Title;
    QString Description;
    QString CurrVersion;
    QString MinVersion;
    QString MinBuild;
};

/// One image-quality step: the pixel size an image must reach for it and the icon that marks it.
struct TSystemSettingsImageQuality
{
    QString Title;
    int Width = 0;
    int Height = 0;
    QString Filename;

    /// Reads the attributes title, width, height and filename; raises "error in
    /// TSystemSettingsImageQuality.Load" around a failure.
    void Load(const QDomElement& element);
};

/// One topic a support request can be about, with the title of its group.
struct TSystemSettingsSupportTopic
{
    QString Title;
    QString GroupTitle;
};

/// The service paths of internet/urls that every edition knows.
class TSystemSettingsUrls
{
public:
    virtual ~TSystemSettingsUrls() = default;

    /// Reads the keys from the internet/urls element.
    virtual void Read(const QDomElement& urls);
    /// The card-payment page of the edition; empty where the edition has none.
    virtual QString PaymentPage() const { return QString(); }

    QString Version;
    QString System;
    QString Order;
    QString Check;
    QString Upload;
    QString Articles;
    QString Bon;
    QString Card;
    QString PluginDownload;
    QString PluginProjectTemplate;
    QString Directsmile;
    QString PrepareFtp;
    QString Support;
    QString SupportFile;
};

enum class TResizeMethod
{
    ImageMagick = 0,
    StretchBlt = 1,
    Bitmap32 = 2,
};

/// system.zip: servers, service paths, accepted file types and image rules. Shipped and replaced by the
/// lab; the program only reads it.
class TSystemSettings : public TSettings
{
public:
    TSystemSettings();
    ~TSystemSettings() override;

    static const TSettingsDescriptor& ClassDescriptor();
    const TSettingsDescriptor& Descriptor() const override;

    void ReadXml(const QDomDocument& document) override;
    /// A new, unloaded object of the same class, into which a received document can be read on trial.
    virtual std::unique_ptr<TSystemSettings> CreateScratch() const;
    /// Raises "TSystemSettings.Save: Unsupported Method".
    void Save() override;

    const QString& Version() const { return m_version; }
    const QStringList& Files() const { return m_files; }
    const TSystemSettingsUrls& Urls() const { return *m_urls; }
    const std::vector<TSystemSettingsServer>& Servers() const { return m_servers; }
    /// Milliseconds; 0 means the HTTP client's default.
    int HttpTimeout() const { return m_httpTimeout; }
    bool UploadJpeg2000() const { return m_uploadJpeg2000; }
    TResizeMethod ResizeMethod() const { return m_resizeMethod; }
    qint64 UploadSizeLimit() const { return m_uploadSizeLimit; }
    /// File extension = JPEG quality, names compared ignoring case.
    const QList<QPair<QString, QString>>& QualityFactors() const { return m_qualityFactors; }
    const std::vector<TSystemSettingsImageQuality>& ImageQualities() const { return m_imageQualities; }
    const std::vector<TSystemSettingsSupportTopic>& SupportTopics() const { return m_supportTopics; }
    /// Texts "name=value".
    const QStringList& TransferSizes() const { return m_transferSizes; }
    /// The value of the transfer-size entry `name` (ignoring case); empty when there is none.
    QString TransferSizeValue(const QString& name) const;
    const std::vector<TSystemSettingsPlugin>& PluginVersions() const { return m_pluginVersions; }
    int Dpi() const { return m_dpi; }
    double MinSize() const { return m_minSize; }
    double WarnSize() const { return m_warnSize; }
    int ResizeMegapixelMax() const { return m_resizeMegapixelMax; }
    int BurningFillPercent() const { return m_burningFillPercent; }

    /// The first server; raises when the settings list none.
    const TSystemSettingsServer& DefaultServer() const;
    /// The last server with `id`, or null.
    const TSystemSettingsServer* FindServer(int id) const;
    static void AssignServer(TSystemSettingsServer& target, const TSystemSettingsServer& source);
    /// "user:password@host": the user ends at the first ":", the password at the first "@" after it.
    static void ParseServer(TSystemSettingsServer& server, const QString& text);

    /// Whether the file's extension (without point) is one of Files, ignoring case.
    bool IsSupportedFile(const QString& fileName) const;
    /// The JPEG quality for the file's extension ("jpeg" counts as "jpg"); 90 when not listed.
    int GetQualityFactor(const QString& fileName) const;
    /// The same rule over a copy of QualityFactors.
    static int GetQualityFactor(const QList<QPair<QString, QString>>& factors, const QString& fileName);
    /// The largest quality step (searched from the last) that the image reaches in both sides, both
    /// turned to the same orientation; null when it reaches none.
    const TSystemSettingsImageQuality* FindImageQuality(int width, int height) const;
    /// Kind 0 CurrVersion, 1 MinVersion, 2 MinBuild of the plugin `name` (ignoring case); empty for an
    /// unknown plugin; another kind raises "GetPluginVersion: VersionType %d not known".
    QString GetPluginVersion(const QString& name, int kind) const;
    /// Images with at most this many pixels are re-encoded before upload.
    static qint64 GetMaxOptimizePixels() { return 13000000; }

    static QString ResizeMethodName(TResizeMethod method);
    /// Empty or "imagemagick", "stretchblt", "bitmap32" (ignoring case); raises "Invalid ResizeMethod %s".
    static TResizeMethod ParseResizeMethod(const QString& text);

protected:
    /// For editions with a URL set of their own.
    explicit TSystemSettings(std::unique_ptr<TSystemSettingsUrls> urls);
    TSystemSettingsUrls& MutableUrls() { return *m_urls; }

private:
    void ReadSupportTopics(const QDomElement& support);
    void LaodSupportTopicGroup(const QDomElement& group);

    std::unique_ptr<TSystemSettingsUrls> m_urls;
    QString m_version;
    QStringList m_files;
    std::vector<TSystemSettingsServer> m_servers;
    int m_httpTimeout = 0;
    bool m_uploadJpeg2000 = false;
    TResizeMethod m_resizeMethod = TResizeMethod::ImageMagick;
    qint64 m_uploadSizeLimit = 0;
    QList<QPair<QString, QString>> m_qualityFactors;
    std::vector<TSystemSettingsImageQuality> m_imageQualities;
    std::vector<TSystemSettingsSupportTopic> m_supportTopics;
    QStringList m_transferSizes;
    std::vector<TSystemSettingsPlugin> m_pluginVersions;
    int m_dpi = 0;
    double m_minSize = 0;
    double m_warnSize = 0;
    int m_resizeMegapixelMax = 40;
    int m_burningFillPercent = 97;
};

} // namespace kvr
