#pragma once

// The distribution's fixed facts shipped with the program: version.zip.

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include "settings/core/settings.h"
#include "settings/lab/zentrale.h"

namespace kvr {

/// Which ways of exporting an order to a folder the distribution offers.
struct TVersionSettingsAuftragExport
{
    /// Export into a folder is offered.
    bool Directory = false;
    bool Individualization = false;
};

/// version.zip: application name, distribution code, central lab, countries, currency and the voucher,
/// image-cutter and export switches. Shipped per distribution; the program only reads it.
class TVersionSettings : public TSettings
{
public:
    TVersionSettings();
    ~TVersionSettings() override;

    static const TSettingsDescriptor& ClassDescriptor();
    const TSettingsDescriptor& Descriptor() const override;

    void ReadXml(const QDomDocument& document) override;
    /// Raises "TVersionSettings.Save: Unsupported Method".
    void Save() override;
    /// Writes the central lab's number (at least four digits) and name ("Benutzerdefiniert" when empty).
    void WriteXml(QDomDocument& document) override;

    /// The root's version, a date yyyymmdd.
    int Version() const { return m_version; }
    const QStringList& Countries() const { return m_countries; }
    const QString& AppName() const { return m_appName; }
    /// The distribution code.
    const QString& Distribution() const { return m_distribution; }
    const TZentrale& Zentrale() const { return m_zentrale; }
    TZentrale& Zentrale() { return m_zentrale; }
    bool BonActive() const { return m_bonActive; }
    bool ImageCutterActive() const { return m_imageCutterActive; }
    const TVersionSettingsAuftragExport& AuftragExport() const { return m_auftragExport; }
    const QString& Currency() const { return m_currency; }

private:
    int m_version = 0;
    QStringList m_countries;
    QString m_appName;
    QString m_distribution;
    TZentrale m_zentrale;
    bool m_bonActive = false;
    bool m_imageCutterActive = false;
    TVersionSettingsAuftragExport m_auftragExport;
    QString m_currency = QStringLiteral("EUR");
};

} // namespace kvr
