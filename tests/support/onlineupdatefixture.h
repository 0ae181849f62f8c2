#pragma once

// A home folder set up for the online update against the lab simulator: a customer who finished the
// first start, a chosen dealer, the shipped dealer list and a catalogue made for that dealer.

#include <memory>

#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "settings/core/settingsarchive.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/settingsfixture.h"
#include "system/logfile.h"

namespace kvr::test {

/// The chosen dealer of the home.
constexpr int kOnlineUpdateDealer = 1002;

/// The shipped document `entry` (dealer.xml, artikelstamm.xml, system.xml) of data/archives.
inline QByteArray ShippedXml(const QString& entry)
{
    return ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/") + entry);
}

/// `xml` with the root's version attribute set to `version`.
inline QByteArray WithVersion(QByteArray xml, const QByteArray& version)
{
    const qsizetype at = xml.indexOf("version=\"", xml.indexOf("?>")) + 9;
    xml.replace(at, xml.indexOf('"', at) - at, version);
    return xml;
}

/// The shipped catalogue made for `dealer`.
inline QByteArray CatalogueFor(int dealer, QByteArray xml = ShippedXml(QStringLiteral("artikelstamm.xml")))
{
    xml.replace("<systemarticles>",
                "<dealer delivery=\"shop\">" + QByteArray::number(dealer) + "</dealer>\n  <systemarticles>");
    return xml;
}

/// `xml` without the article `number`.
inline QByteArray WithoutArticle(const QByteArray& xml, const QString& number)
{
    QString text = QString::fromUtf8(xml);
    text.remove(QRegularExpression(QStringLiteral("<article number=\"%1\".*?</article>\\s*").arg(number),
                                   QRegularExpression::DotMatchesEverythingOption));
    return text.toUtf8();
}

/// The shipped dealer list with only the dealers `keep`.
inline QByteArray DealersOnly(const QList<int>& keep, const QByteArray& version)
{
    QString text = QString::fromUtf8(WithVersion(ShippedXml(QStringLiteral("dealer.xml")), version));
    const QRegularExpression dealer(QStringLiteral("<dealer id=\"(\\d+)\">.*?</dealer>\\s*"),
                                    QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    for (auto it = dealer.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        if (keep.contains(m.captured(1).toInt()))
            out += m.captured(0);
        last = m.capturedEnd();
    }
    return (out + text.mid(last)).toUtf8();
}

/// The lab simulator and a home whose customer may use the lab's services.
class OnlineUpdateHome
{
public:
    explicit OnlineUpdateHome(const LabSimFixture& lab,
                              const QString& email = QStringLiteral("anna@example.com"))
        : m_lab(lab), m_home(lab, QStringList{lab.ServiceHost()}, email)
    {
        WriteHomeArchive(QStringLiteral("dealer"), ShippedXml(QStringLiteral("dealer.xml")));
        WriteHomeArchive(QStringLiteral("artikelstamm"), CatalogueFor(kOnlineUpdateDealer));
        try {
            THaendlerRepository::Instance().Load();
            TArtikelRepository::Instance().Load();
        } catch (const std::exception& e) {
            ADD_FAILURE() << ExceptionDump(e).join('\n').toStdString();
        }
        TKvrUserSettings& user = User();
        user.Customer().FirstRun = false;
        user.SetHaendler(kOnlineUpdateDealer);
        user.Save();
    }

    static TKvrUserSettings& User() { return TKvrApplicationSettings::Instance().KvrUserSettings(); }

    /// The simulator serves `xml` as its archive `entry`.
    void Serve(const QString& entry, const QByteArray& xml) const
    {
        QDir().mkpath(m_lab.StateDir() + "/archives");
        EXPECT_TRUE(WriteAll(m_lab.StateDir() + "/archives/" + entry, xml));
    }
    /// The simulator answers the version service with these elements over its defaults.
    void VersionInfo(const QJsonObject& elements) const { m_lab.SetLab({{"versioninfo", elements}}); }

    /// The home's system.xml (the one the program reads).
    static QByteArray HomeSystemXml()
    {
        return TSettingsArchive::ReadEntry(TLogFile::GetHomeDir() + QStringLiteral("/system.zip"),
                                           QStringLiteral("system.xml"), TSettings::GetSettingsZipPassword());
    }

    QString Path() const { return m_home.Path(); }

private:
    static void WriteHomeArchive(const QString& name, const QByteArray& xml)
    {
        TSettingsArchive::WriteEntry(TLogFile::GetHomeDir() + QLatin1Char('/') + name +
                                         QStringLiteral(".zip"),
                                     name + QStringLiteral(".xml"), xml, TSettings::GetSettingsZipPassword(),
                                     QDateTime::currentDateTime(), TSettingsArchive::WriteMode::NewArchive);
    }

    const LabSimFixture& m_lab;
    LabApplicationHome m_home;
};

} // namespace kvr::test
