#pragma once

// A home folder whose settings point at the running lab simulator, with the application singleton
// over it, for the tests of the lab's services.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "support/labsimfixture.h"
#include "support/settingsfixture.h"
#include "system/logfile.h"

namespace kvr::test {

/// Writes user.zip, version.zip and system.zip into a temporary home folder and creates the application
/// singleton over them; destroys it again on destruction. The system settings list `servers` (host texts
/// "127.0.0.1:port") and send the card-payment pages to the simulator's service host.
class LabApplicationHome
{
public:
    /// `distribution` replaces the version settings' distribution when it is not empty.
    LabApplicationHome(const LabSimFixture& lab, const QStringList& servers, const QString& email,
                       const QByteArray& distribution = {})
    {
        UseStagedInstallationConfig();
        // An earlier test may have left the settings reading from a folder without a home marker.
        TSettings::DetectNoHomeDir();
        QByteArray system = ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/system.xml"));
        const qsizetype begin = system.indexOf("<servers>");
        const qsizetype end = system.indexOf("</servers>");
        EXPECT_TRUE(begin > 0 && end > begin);
        QByteArray list = "<servers>";
        for (int i = 0; i < servers.size(); ++i)
            list += "<server id=\"" + QByteArray::number(i + 1) + "\">" +
                    LabSimFixture::ServerText(servers[i]).toUtf8() + "</server>";
        system.replace(begin, end - begin, list);
        system.replace("http://127.0.0.1:47180", "http://" + lab.ServiceHost().toUtf8());
        WriteArchive(QStringLiteral("system"), system);

        QByteArray user = ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/user.xml"));
        EXPECT_TRUE(user.contains("<email></email>"));
        user.replace("<email></email>", "<email>" + email.toUtf8() + "</email>");
        WriteArchive(QStringLiteral("user"), user);

        QByteArray version = ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/version.xml"));
        if (!distribution.isEmpty()) {
            EXPECT_TRUE(version.contains("<distribution>KVR</distribution>"));
            version.replace("<distribution>KVR</distribution>",
                            "<distribution>" + distribution + "</distribution>");
        }
        WriteArchive(QStringLiteral("version"), version);
        TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    }
    ~LabApplicationHome() { TApplicationSettings::DestroyInstance(); }
    LabApplicationHome(const LabApplicationHome&) = delete;
    LabApplicationHome& operator=(const LabApplicationHome&) = delete;

    QString Path() const { return m_home.Path(); }

private:
    static void WriteArchive(const QString& name, const QByteArray& xml)
    {
        QDir().mkpath(TLogFile::GetHomeDir());
        TSettingsArchive::WriteEntry(TLogFile::GetHomeDir() + QLatin1Char('/') + name +
                                         QStringLiteral(".zip"),
                                     name + QStringLiteral(".xml"), xml, TSettings::GetSettingsZipPassword(),
                                     QDateTime::currentDateTime(), TSettingsArchive::WriteMode::NewArchive);
    }

    ScopedDataHome m_home;
};

} // namespace kvr::test
