#pragma once

// A temporary home folder with a user.zip, for the tests of the user settings.

#include <functional>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QString>

#include <gtest/gtest.h>

#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "support/settingsfixture.h"
#include "system/logfile.h"
#include "system/xmltools.h"

namespace kvr::test {

/// Runs each test with its own home folder; writes user.zip there and reads it back with Info-ZIP.
class UserSettingsTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseStagedInstallationConfig();
        QDir().mkpath(TLogFile::GetHomeDir());
    }

    static QString HomeArchive() { return TLogFile::GetHomeDir() + QStringLiteral("/user.zip"); }

    /// The shipped default document.
    static QByteArray DefaultXml()
    {
        return ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/user.xml"));
    }

    /// The default document after `change`.
    static QByteArray Changed(const QByteArray& xml, const std::function<void(QDomElement& root)>& change)
    {
        QDomDocument document = TSettings::ParseXml(xml);
        QDomElement root = document.documentElement();
        change(root);
        return TSettings::SerializeXml(document);
    }

    static void WriteHomeArchive(const QByteArray& xml)
    {
        TSettingsArchive::WriteEntry(HomeArchive(), QStringLiteral("user.xml"), xml,
                                     TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                     TSettingsArchive::WriteMode::NewArchive);
    }

    /// The document in the home folder's user.zip as Info-ZIP unpacks it.
    static QDomDocument UnzippedDocument(const QString& archive = HomeArchive())
    {
        const ProcessResult result = RunProgram(
            QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), SettingsPasswordText(),
                                      archive, QStringLiteral("user.xml")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return TSettings::ParseXml(result.out);
    }

    ScopedDataHome m_home;
};

/// The text of the child at `path` ("internet/httpproxy/port") of `root`.
inline QString TextAt(const QDomElement& root, const QString& path)
{
    return TXmlTools::RequiredChild(root, path).text();
}

/// How many direct children named `name` `parent` has.
inline int CountChildren(const QDomElement& parent, const QString& name)
{
    int count = 0;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        ++count;
    return count;
}

} // namespace kvr::test
