#pragma once

// A temporary home folder holding one settings archive, for the tests of a settings class.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "support/settingsfixture.h"
#include "system/logfile.h"

namespace kvr::test {

/// Runs each test with its own home folder (and log there); writes the archive `fileName` into it and
/// reads it back with Info-ZIP.
class HomeArchiveTest : public ::testing::Test
{
protected:
    explicit HomeArchiveTest(QString fileName) : m_fileName(std::move(fileName)) {}

    void SetUp() override
    {
        UseStagedInstallationConfig();
        TSettings::DetectNoHomeDir();
        ASSERT_TRUE(QDir().mkpath(TLogFile::GetHomeDir()));
    }

    QString HomeArchive() const { return TLogFile::GetHomeDir() + QLatin1Char('/') + m_fileName; }

    /// Writes a new archive holding only `xml`, as the program writes it.
    void WriteHomeArchive(const QByteArray& xml) const
    {
        TSettingsArchive::WriteEntry(HomeArchive(), TSettingsArchive::EntryNameFor(m_fileName), xml,
                                     TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                     TSettingsArchive::WriteMode::NewArchive);
    }

    /// The entry of the home archive as Info-ZIP unpacks it.
    QByteArray UnzippedXml() const
    {
        const ProcessResult result = RunProgram(
            QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), SettingsPasswordText(),
                                      HomeArchive(), TSettingsArchive::EntryNameFor(m_fileName)});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.out;
    }

private:
    ScopedDataHome m_home;
    QString m_fileName;
};

} // namespace kvr::test
