// The installation configuration file.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/core/installationconfig.h"
#include "support/settingsfixture.h"
#include "system/exception.h"

namespace kvr {
namespace {

TEST(InstallationConfig, StagedFileDecodesEveryValue)
{
    // The macro has to be a string literal, since it is joined with the file name at compile time.
    const TInstallationConfig config(QStringLiteral(KVR_PROGRAM_DIR "/kvr.ini"));
    // The staged values are checked only by length, presence and difference, so none of them is
    // written out in this test.
    EXPECT_EQ(config.SettingsPassword().size(), 27);
    EXPECT_FALSE(config.SettingsPassword().contains('\0'));
    EXPECT_FALSE(config.OrderPassword().isEmpty());
    EXPECT_NE(config.SettingsPassword(), config.OrderPassword());
    EXPECT_FALSE(config.FtpSessionSeparator().isEmpty());
    EXPECT_FALSE(config.HttpCheckPrefix().isEmpty());
    EXPECT_FALSE(config.CardConfirmationSuffix().isEmpty());
    EXPECT_FALSE(config.ScramblerKeyPhrase().isEmpty());
    EXPECT_FALSE(config.PartnerMailDomain().isEmpty());
}

TEST(InstallationConfig, PasswordIsBase64OfTheBytesXoredWithTheKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kvr.ini");
    // The sample contains characters such as ";" and "#" that can have a meaning of their own in
    // an ini file; Base64 keeps them out of it.
    const QByteArray plain = "Abc:de@f#g;h";
    QByteArray scrambled = plain;
    for (char& c : scrambled)
        c = static_cast<char>(c ^ 0x5A);
    // The key is written in decimal, so the 0x5A used above appears as 90. For the letter A the
    // stored byte is 0x41 ^ 0x5A = 0x1B, and applying the key again gives 0x41 back.
    test::WriteAll(
        path, "[archives]\nSettingsPassword=" + scrambled.toBase64() +
                  "\nSettingsPasswordKey=90\nOrderPassword=" + scrambled.toBase64() +
                  "\nOrderPasswordKey=90\n[lab]\nFtpSessionSeparator=#S#\nHttpCheckPrefix=p\n"
                  "CardConfirmationSuffix=s\nScramblerKeyPhrase=\"a, b; c\"\nPartnerMailDomain=d.example\n");
    const TInstallationConfig config(path);
    EXPECT_EQ(config.SettingsPassword(), plain);
    EXPECT_EQ(config.FtpSessionSeparator(), QStringLiteral("#S#"));
    EXPECT_EQ(config.ScramblerKeyPhrase(), QStringLiteral("a, b; c"))
        << "a quoted value is taken as it stands";
    EXPECT_TRUE(config.InstallerPublicKey().isEmpty()) << "no key: nothing downloaded is installed";

    // The lab's installer key: 32 raw bytes in Base64, nothing else.
    // Each variant in a file of its own: the settings reader caches a file it has read, and a rewrite
    // of the same size within one timestamp tick would not be read again.
    const QByteArray base = test::ReadAll(path);
    const QByteArray key(32, '\x07');
    const QString withKey = dir.filePath("kvr-key.ini");
    test::WriteAll(withKey, base + "InstallerPublicKey=" + key.toBase64() + "\n");
    EXPECT_EQ(TInstallationConfig(withKey).InstallerPublicKey(), key);
    const QString shortKey = dir.filePath("kvr-short.ini");
    test::WriteAll(shortKey, base + "InstallerPublicKey=" + QByteArray(31, '\x07').toBase64() + "\n");
    // The braces matter: with parentheses the statement would declare a new variable called
    // shortKey instead of building a configuration from the path. The key here is 31 bytes, one
    // short of the required 32.
    EXPECT_THROW(TInstallationConfig{shortKey}, Exception);
}

TEST(InstallationConfig, ErrorsNameTheKeyButNeverTheValue)
{
    QTemporaryDir dir;
    struct Case
    {
        // The lines below the archives heading. No other section is written, so the fault in these
        // values has to be reported before any lab value is missed.
        QByteArray archives;
        QString expected;
    };
    const QByteArray secret = "c2EkusO3NMOlwQUd"; // Base64 of a value that must not show up in a message
    // Each row has one fault for the message to name, for example a key of 300, which is above the
    // largest byte, 255.
    const std::vector<Case> cases = {
        {"SettingsPasswordKey=90\n", "value archives/SettingsPassword is missing"},
        {"SettingsPassword=" + secret + "\nSettingsPasswordKey=300\n",
         "value archives/SettingsPasswordKey is not a byte"},
        {"SettingsPassword=" + secret + "!!\nSettingsPasswordKey=1\n",
         "value archives/SettingsPassword is not valid Base64"},
        {"SettingsPassword=AAAA\nSettingsPasswordKey=0\n", "does not decode to a usable password"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path =
            dir.filePath(QStringLiteral("kvr%1.ini").arg(++n)); // a fresh file: no cached read
        test::WriteAll(path, "[archives]\n" + c.archives);
        try {
            TInstallationConfig config(path);
            // Reached only when the constructor accepts the file, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << c.expected.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.expected)) << e.Message().toStdString();
            // The value must not appear as it is stored, and the next check looks for its decoded
            // form as well.
            EXPECT_FALSE(e.Message().contains(QString::fromLatin1(secret))) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(QStringLiteral("secret-value")));
        }
    }
    // A file that does not exist is an error too and does not lead to an empty configuration.
    EXPECT_THROW(TInstallationConfig(dir.filePath("absent.ini")), Exception);
}

} // namespace
} // namespace kvr
