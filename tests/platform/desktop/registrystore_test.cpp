/*
 * Exercises a registry kept in a file: keys form a tree under each root, and values live inside
 * keys. A key has to be created before a value can be written into it, and a later store opened on
 * the same file sees what an earlier one wrote. The tests also cover names that contain separators
 * and a file that cannot be created.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/desktop/registrystore.h"

using namespace kvr;

namespace {

// Several levels deep, so creating it also has to create the keys above it.
const QString kKey = QStringLiteral("SOFTWARE\\Brevano\\Kalvaro");

} // namespace

TEST(RegistryStore, WritesOnlyIntoExistingKeysAndKeepsValuesAcrossInstances)
{
    QTemporaryDir dir;
    // The cfg folder does not exist yet; the store has to make it.
    const QString file = dir.filePath(QStringLiteral("cfg/registry.ini"));
    {
        // The inner scope ends this store before the next one opens the file, so the later reads
        // can only be answered from disk.
        TRegistryStore store(file);
        EXPECT_FALSE(store.KeyExists(TRegistryRoot::LocalMachine, kKey));
        // A write to a missing key returns false and leaves nothing behind, so the read that
        // follows gives back its fallback "none".
        EXPECT_FALSE(store.WriteString(TRegistryRoot::LocalMachine, kKey, QStringLiteral("Path"),
                                       QStringLiteral("/x")));
        EXPECT_EQ(store.ReadString(TRegistryRoot::LocalMachine, kKey, QStringLiteral("Path"),
                                   QStringLiteral("none")),
                  QStringLiteral("none"));

        ASSERT_TRUE(store.CreateKey(TRegistryRoot::LocalMachine, kKey));
        EXPECT_TRUE(store.KeyExists(TRegistryRoot::LocalMachine, kKey));
        EXPECT_TRUE(store.KeyExists(TRegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Brevano")));
        // A new key starts without values; the key existing says nothing about the value.
        EXPECT_FALSE(store.ValueExists(TRegistryRoot::LocalMachine, kKey, QStringLiteral("Path")));
        EXPECT_TRUE(store.WriteString(TRegistryRoot::LocalMachine, kKey, QStringLiteral("Path"),
                                      QStringLiteral("/opt/kalvaro")));
        // The empty name is the key's default value, kept apart from "Path".
        EXPECT_TRUE(
            store.WriteString(TRegistryRoot::LocalMachine, kKey, QString(), QStringLiteral("default value")));
    }
    TRegistryStore again(file);
    // Keys and names ignore case and take either separator, as the program has always written them.
    EXPECT_EQ(again.ReadString(TRegistryRoot::LocalMachine, QStringLiteral("software/brevano/KALVARO"),
                               QStringLiteral("path")),
              QStringLiteral("/opt/kalvaro"));
    EXPECT_EQ(again.ReadString(TRegistryRoot::LocalMachine, kKey, QString()),
              QStringLiteral("default value"));
    // The roots are separate trees.
    EXPECT_FALSE(again.KeyExists(TRegistryRoot::CurrentUser, kKey));
    // Without a fallback, a missing value reads as an empty string.
    EXPECT_TRUE(again.ReadString(TRegistryRoot::CurrentUser, kKey, QStringLiteral("Path")).isEmpty());
}

TEST(RegistryStore, NamesWithSeparatorsAndOddCharactersStayValues)
{
    QTemporaryDir dir;
    TRegistryStore store(dir.filePath(QStringLiteral("registry.ini")));
    const QString key = QStringLiteral("SOFTWARE\\ImageMagick\\5.5.7\\Q:16");
    ASSERT_TRUE(store.CreateKey(TRegistryRoot::LocalMachine, key));
    // The value name holds both separators, which would divide a key path, and the text holds "="
    // and ";", which have a meaning in ini files. Both must come back unchanged.
    EXPECT_TRUE(store.WriteString(TRegistryRoot::LocalMachine, key, QStringLiteral("a/b\\c"),
                                  QStringLiteral("v=1; x")));
    EXPECT_EQ(store.ReadString(TRegistryRoot::LocalMachine, key, QStringLiteral("a/b\\c")),
              QStringLiteral("v=1; x"));
    // Had the value name been split at its separators, a subkey "a" would have appeared here.
    EXPECT_FALSE(store.KeyExists(TRegistryRoot::LocalMachine, key + QStringLiteral("\\a")));
}

TEST(RegistryStore, AStoreThatCannotBeWrittenRefusesChanges)
{
    QTemporaryDir dir;
    // A regular file where the store's folder would be: nothing can be created below it (also as root).
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TRegistryStore store(dir.filePath(QStringLiteral("blocker/registry.ini")));
    EXPECT_FALSE(store.CreateKey(TRegistryRoot::LocalMachine, kKey));
    EXPECT_FALSE(
        store.WriteString(TRegistryRoot::LocalMachine, kKey, QStringLiteral("Path"), QStringLiteral("/x")));
}
