/*
 * Checks the list that ties picked file paths to order positions. Entries are added by hand or
 * brought in line with an order's positions by Synchronize, and can be asked by path or by
 * position. An entry also holds the position's GUID, because an address alone does not identify a
 * position over time.
 */
#include "gui/explorer/auftragcustomexplorerselectedfiles.h"

#include <optional>

#include <gtest/gtest.h>

#include "business/order/auftragpositionbild.h"

namespace kvr {
namespace {

TEST(AuftragCustomExplorerSelectedFilesTest, ContainsComparesThePathWithItsLetterCase)
{
    TAuftragPositionBild position;
    TAuftragCustomExplorerSelectedFiles files;
    files.Add(QStringLiteral("/fotos/Urlaub/IMG_0001.JPG"), position);
    EXPECT_TRUE(files.Contains(QStringLiteral("/fotos/Urlaub/IMG_0001.JPG")));
    EXPECT_FALSE(files.Contains(QStringLiteral("/fotos/urlaub/IMG_0001.JPG")));
    EXPECT_FALSE(files.Contains(QStringLiteral("/fotos/Urlaub/img_0001.jpg")));
    // The lookup by position gives the bare file name, without the folder.
    EXPECT_EQ(files.GetFileName(position), QStringLiteral("IMG_0001.JPG"));
}

TEST(AuftragCustomExplorerSelectedFilesTest, RemovePositionDropsEveryEntryOfIt)
{
    TAuftragPositionBild first;
    TAuftragPositionBild second;
    TAuftragCustomExplorerSelectedFiles files;
    files.Add(QStringLiteral("/a/1.jpg"), first);
    files.Add(QStringLiteral("/a/2.jpg"), second);
    files.Add(QStringLiteral("/a/1-copy.jpg"), first);
    // One position may have several entries: both 1.jpg and 1-copy.jpg go, and only 2.jpg of the
    // second position is left.
    files.RemovePosition(first);
    EXPECT_EQ(files.Count(), 1);
    EXPECT_TRUE(files.GetFileName(first).isEmpty());
    EXPECT_EQ(files.GetFileName(second), QStringLiteral("2.jpg"));
}

TEST(AuftragCustomExplorerSelectedFilesTest, SynchronizeFollowsTheOrderAndAPositionMadeAgain)
{
    TAuftragPositionBild kept;
    kept.SetFilenameOriginal(QStringLiteral("/fotos/kept.jpg"));
    TAuftragPositionBild gone;
    // A position destroyed and a new one made in its place: same address, another GUID.
    std::optional<TAuftragPositionBild> remade;
    remade.emplace();
    // Kept to prove below that the new position really sits where the old one was.
    const TAuftragPositionBild* const address = &*remade;
    TAuftragCustomExplorerSelectedFiles files;
    files.Add(QStringLiteral("/fotos/kept.jpg"), kept);
    files.Add(QStringLiteral("/fotos/gone.jpg"), gone);
    files.Add(QStringLiteral("/fotos/old.jpg"), *remade);
    // Copied now, because reset destroys the position that holds it.
    const QString oldGuid = remade->Guid();

    remade.reset();
    remade.emplace();
    remade->SetFilenameOriginal(QStringLiteral("/fotos/new.jpg"));
    // An optional stores its value inside itself, so emplace reuses the address. A comparison by
    // pointer alone would take the new position for the old one and keep old.jpg.
    ASSERT_EQ(&*remade, address);
    ASSERT_NE(remade->Guid(), oldGuid);
    TAuftragPositionBild added;
    added.SetFilenameOriginal(QStringLiteral("/fotos/added.jpg"));

    files.Synchronize({&kept, &*remade, &added});
    ASSERT_EQ(files.Count(), 3);
    EXPECT_TRUE(files.Contains(QStringLiteral("/fotos/kept.jpg")));
    EXPECT_FALSE(files.Contains(QStringLiteral("/fotos/gone.jpg")));
    EXPECT_FALSE(files.Contains(QStringLiteral("/fotos/old.jpg")));
    EXPECT_TRUE(files.Contains(QStringLiteral("/fotos/new.jpg")));
    // Entry 1 is the remade position, second in the list handed over, and it carries the new GUID.
    EXPECT_EQ(files.Entries()[1].Guid, remade->Guid());
    EXPECT_EQ(files.GetFileName(added), QStringLiteral("added.jpg"));

    // Synchronizing with an unchanged order adds no duplicates.
    files.Synchronize({&kept, &*remade, &added});
    EXPECT_EQ(files.Count(), 3);
}

} // namespace
} // namespace kvr
