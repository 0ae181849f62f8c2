#pragma once

// An installation configuration that trusts a given publisher key.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/core/installationconfig.h"
#include "support/settingsfixture.h"

namespace kvr::test {

/// While it lives, the installation configuration in force is the staged one plus `InstallerPublicKey`
/// (the raw key Base64-encoded); afterwards the staged one again.
class ScopedPublisherKey
{
public:
    explicit ScopedPublisherKey(const QByteArray& rawKey)
    {
        QByteArray ini = ReadAll(QStringLiteral(KVR_PROGRAM_DIR "/kvr.ini"));
        ini.replace("[lab]\n", "[lab]\nInstallerPublicKey=" + rawKey.toBase64() + "\n");
        const QString path = m_dir.filePath(QStringLiteral("kvr.ini"));
        EXPECT_TRUE(WriteAll(path, ini));
        TInstallationConfig::UseFile(path);
    }
    ~ScopedPublisherKey() { UseStagedInstallationConfig(); }
    ScopedPublisherKey(const ScopedPublisherKey&) = delete;
    ScopedPublisherKey& operator=(const ScopedPublisherKey&) = delete;

private:
    QTemporaryDir m_dir;
};

} // namespace kvr::test
