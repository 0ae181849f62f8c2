#pragma once

// A home folder with the application singleton over the shipped default settings, for the tests of
// the order files, archives and saved carts.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "settings/core/installationconfig.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "support/settingsfixture.h"
#include "system/logfile.h"

namespace kvr::test {

/// Runs each test with its own home folder holding user, system and version settings as shipped
/// (working folder: the home folder) and the application singleton over them.
class AuftragHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseStagedInstallationConfig();
        TSettings::DetectNoHomeDir();
        ASSERT_TRUE(QDir().mkpath(TLogFile::GetHomeDir()));
        for (const char* name : {"user", "system", "version"})
            WriteArchive(QString::fromLatin1(name),
                         ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/") +
                                 QString::fromLatin1(name) + QStringLiteral(".xml")));
        TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
        ASSERT_TRUE(QDir().mkpath(TempDir()));
    }
    void TearDown() override { TApplicationSettings::DestroyInstance(); }

    static QString TempDir() { return TApplicationSettings::Instance().GetTempDir(); }
    static QString SaveDir() { return TKvrApplicationSettings::Instance().GetSaveDir(); }
    QString HomePath() const { return m_home.Path(); }

    /// The order-archive password as Info-ZIP's -P option wants it.
    static QString OrderPasswordText()
    {
        return QString::fromLatin1(TInstallationConfig::Instance().OrderPassword());
    }

    /// The names of the entries of `archive` as Info-ZIP lists them.
    static QStringList ZipEntries(const QString& archive)
    {
        const ProcessResult result = RunProgram(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        QStringList names = QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        names.sort();
        return names;
    }

    /// The bytes of `entry` of `archive` as Info-ZIP unpacks it with the order-archive password.
    static QByteArray UnzipEntry(const QString& archive, const QString& entry)
    {
        const ProcessResult result =
            RunProgram(QStringLiteral("unzip"),
                       {QStringLiteral("-p"), QStringLiteral("-P"), OrderPasswordText(), archive, entry});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.out;
    }

private:
    static void WriteArchive(const QString& name, const QByteArray& xml)
    {
        TSettingsArchive::WriteEntry(TLogFile::GetHomeDir() + QLatin1Char('/') + name +
                                         QStringLiteral(".zip"),
                                     name + QStringLiteral(".xml"), xml, TSettings::GetSettingsZipPassword(),
                                     QDateTime::currentDateTime(), TSettingsArchive::WriteMode::NewArchive);
    }

    ScopedDataHome m_home;
};

} // namespace kvr::test
