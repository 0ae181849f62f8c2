/*
 * Checks that reading an entry from a settings archive returns its exact bytes when the declared
 * size is true and raises an Exception when it is not acceptable. The same payload goes to the
 * same path once per case with a different declared size, and a null expected error marks the case
 * that must succeed.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/core/settingsarchive.h"
#include "support/liarzip.h"
#include "system/exception.h"

namespace kvr {
namespace {

/// Settings entries are read into memory, so a crafted archive must not make them grow without bound.
TEST(SettingsArchiveRead, EntriesThatAreTooLargeOrLieAboutTheirSizeAreRefused)
{
    // The spaces bring the payload to about 200 KB, far above the 100 bytes one case declares,
    // while the document stays well-formed.
    const QByteArray xml =
        QByteArray("<?xml version=\"1.0\"?><system>") + QByteArray(200000, ' ') + "</system>";
    struct Case
    {
        const char* what;
        quint32 declared;
        const char* error;
    };
    const Case cases[] = {
        {"honest", quint32(xml.size()), nullptr},
        {"unpacks to more than it declares", 100, "unpacks to more than its declared 100 bytes"},
        {"declares more than is taken into memory", quint32(TSettingsArchive::MaxEntryBytes + 1),
         "is too large"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("system.zip"));
        ASSERT_TRUE(test::WriteLiarZip(path, QStringLiteral("system.xml"), xml, c.declared));
        if (!c.error) {
            EXPECT_EQ(TSettingsArchive::ReadEntry(path, QStringLiteral("system.xml"), {}), xml);
            continue;
        }
        try {
            TSettingsArchive::ReadEntry(path, QStringLiteral("system.xml"), {});
            // Reached only when the read did not throw; it records a failure without raising an
            // exception itself.
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.error))) << e.Message().toStdString();
        }
    }
}

} // namespace
} // namespace kvr
