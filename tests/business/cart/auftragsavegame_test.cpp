// Saving the cart for the next start, restoring it, and importing a finished order folder as a new
// cart.
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <zip.h>

#include "business/cart/auftragcustomsavegameexportcontroller.h"
#include "business/cart/auftragfilesystemfinishedimportcontroller.h"
#include "business/cart/auftragsavegameimportcontroller.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragexporter.h"
#include "business/orderfiles/auftragkvrwriter.h"
#include "support/auftragbeispiel.h"
#include "support/auftraghomefixture.h"
#include "support/preisfixture.h"
#include "support/scriptedprompter.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"
#include "system/filetools.h"

using namespace kvr;
using kvr::test::ThrownContext;
using kvr::test::ThrownMessage;
using Answer = kvr::IPrompter::Answer;

namespace {

std::shared_ptr<const TArtikelKatalog> Katalog()
{
    static const std::shared_ptr<const TArtikelKatalog> katalog = test::LoadKatalog();
    return katalog;
}

QDateTime At(int year)
{
    return QDateTime(QDate(year, 1, 2), QTime(3, 4, 5));
}

QStringList Names(const TAuftrag& auftrag)
{
    QStringList names;
    for (const auto& bild : auftrag.GetBildPositionen())
        names << bild->Filename();
    return names;
}

/// Every file below `folder` with its bytes, to see that a folder was left as it was.
QStringList Snapshot(const QString& folder)
{
    QStringList result;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        result << name + QLatin1Char('=') + QString::fromLatin1(test::ReadAll(dir.filePath(name)).toHex());
    return result;
}

class SaveGameTest : public test::AuftragHomeTest
{
protected:
    /// A cart whose image files lie in the temp folder, as the cart keeps them.
    void FillCart(TAuftrag& auftrag)
    {
        auftrag.SetProduktLinie(*Katalog()->FindProduktLinie(QStringLiteral("FOTO")));
        auftrag.Kunde().SetName(QStringLiteral("Jürgen"));
        auftrag.SetLieferKundeActive(true);
        auftrag.LieferKunde().SetName(QStringLiteral("Änne"));
        auftrag.LieferKunde().SetOrt(QStringLiteral("Wien"));
        for (const char* name : {"3-a.jpg", "12-b.jpg"}) {
            test::AddBeispielBild(auftrag, QStringLiteral("P10"), TempDir(), QString::fromLatin1(name));
            ASSERT_TRUE(test::WriteAll(TempDir() + QString::fromLatin1(name), "image"));
        }
    }

    static QStringList SaveGames()
    {
        return QDir(SaveDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace

TEST_F(SaveGameTest, TheQuestionDecidesAndIsAskedOnlyForAnUnsavedCartWithImages)
{
    struct Case
    {
        bool images;
        bool archived;
        QList<Answer> answers;
        int questions;
        int saved;
    };
    const Case cases[] = {
        {false, false, {Answer::Yes}, 0, 0},
        {true, true, {Answer::Yes}, 0, 0},
        {true, false, {Answer::No}, 1, 0},
        {true, false, {Answer::Yes}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.images << c.archived << c.questions);
        TAuftrag auftrag;
        if (c.images)
            FillCart(auftrag);
        if (c.archived)
            auftrag.SetArchivId(QStringLiteral("20200101000000"));
        test::ScriptedPrompter prompter(c.answers);
        int before = 0;
        TAuftragCustomSaveGameExportController controller;
        controller.SetBeforeSaving([&] { ++before; });
        controller.Execute(auftrag, false);
        ASSERT_EQ(prompter.shown.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(prompter.Texts().first(),
                      QStringLiteral("Wollen Sie den Inhalt des Warenkorbs speichern?"));
        }
        EXPECT_EQ(before, c.saved);
        EXPECT_EQ(SaveGames().size(), c.saved);
        controller.DeleteSaveGames();
        EXPECT_TRUE(SaveGames().isEmpty());
    }
}

TEST_F(SaveGameTest, CancelKeepsTheProgramOpenAndForcedSavesAskNothing)
{
    TAuftrag auftrag;
    FillCart(auftrag);
    {
        test::ScriptedPrompter prompter({Answer::Cancel});
        TAuftragCustomSaveGameExportController controller;
        try {
            controller.Execute(auftrag, false);
            ADD_FAILURE() << "no abort";
        } catch (const SilentAbort& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Shutdown aborted"));
        }
        EXPECT_TRUE(SaveGames().isEmpty());
    }
    test::ScriptedPrompter prompter;
    TAuftragCustomSaveGameExportController controller;
    controller.SetClock([] { return At(2025); });
    controller.Execute(auftrag, true);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(auftrag.ArchivId(), QStringLiteral("20250102030405"));
    const QString archive = SaveDir() + QStringLiteral("20250102030405/20250102030405.zip");
    EXPECT_EQ(ZipEntries(archive), QStringList{"auftrag.xml"});
    EXPECT_TRUE(UnzipEntry(archive, QStringLiteral("auftrag.xml")).contains("<filename>12-b.jpg</filename>"));
}

TEST_F(SaveGameTest, TheNewestSavedCartSurvivesARestartWithItsThumbnailsAndNumbering)
{
    {
        TAuftrag alt;
        test::AddBeispielBild(alt, QStringLiteral("P10"), TempDir(), QStringLiteral("1-alt.jpg"));
        TAuftragCustomSaveGameExportController controller;
        controller.SetClock([] { return At(2024); });
        controller.Execute(alt, true);

        TAuftrag auftrag;
        FillCart(auftrag);
        auftrag.Positionen().Delete(0);
        test::AddBeispielBild(auftrag, QStringLiteral("P10"), TempDir(), QStringLiteral("3-a.jpg"));
        for (int i = 0; i < 3; ++i) // three positions of an article the catalogue no longer has
            test::AddBeispielBild(auftrag, QStringLiteral("WEG"), TempDir(), QStringLiteral("12-b.jpg"))
                .SetBezeichnung(QStringLiteral("Alter Abzug"));
        test::AddBeispielBild(auftrag, QStringLiteral("P10"), TempDir(), QStringLiteral("13-fehlt.jpg"));
        test::AddBeispielBild(auftrag, QStringLiteral("HEFT"), TempDir(), QStringLiteral("12-b.jpg"))
            .SetPositionId(4);
        test::AddBeispielBild(auftrag, QStringLiteral("SEITE"), TempDir(), QStringLiteral("3-a.jpg"))
            .SetParentId(4);
        TAuftragCustomSaveGameExportController newer;
        newer.SetClock([] { return At(2025); });
        newer.Execute(auftrag, true);
    }
    ASSERT_TRUE(QDir().mkpath(TempDir() + QStringLiteral("thumbs")));
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("thumbs/3-a.jpg"), "thumb"));
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("thumbs/12-b.jpg.msk"), "mask"));

    TApplicationSettings::DestroyInstance();
    TApplicationSettings::CreateInstance<TKvrApplicationSettings>();

    test::ScriptedPrompter prompter;
    TAuftragSaveGameImportController controller(Katalog());
    EXPECT_EQ(controller.GetNewestSaveGame(), QStringLiteral("20250102030405"));
    TAuftrag cart;
    cart.Kunde().SetName(QStringLiteral("neu"));
    QStringList tiles;
    controller.Execute(cart, [&](TAuftragPositionBild& bild, const QString& thumb) {
        tiles << bild.Filename() + QLatin1Char('|') + QFileInfo(thumb).fileName();
    });
    EXPECT_TRUE(controller.Done());
    EXPECT_EQ(Names(cart), (QStringList{"12-b.jpg", "3-a.jpg", "12-b.jpg", "3-a.jpg"}));
    EXPECT_EQ(tiles, (QStringList{"12-b.jpg|", "3-a.jpg|3-a.jpg", "12-b.jpg|"}));
    EXPECT_EQ(cart.GetBildPositionen().front()->Directory(), TempDir());
    EXPECT_EQ(cart.ProduktLinie().Id(), QStringLiteral("FOTO"));
    EXPECT_TRUE(cart.LieferKundeActive());
    EXPECT_EQ(cart.LieferKunde().Ort(), QStringLiteral("Wien"));
    EXPECT_EQ(cart.Kunde().Name(), QStringLiteral("neu"));
    EXPECT_TRUE(cart.ArchivId().isEmpty());
    EXPECT_EQ(TApplicationSettings::Instance().Nummernkreis().Next(), 13);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().kind, IPrompter::Kind::Warning);
    EXPECT_EQ(prompter.Texts().first(),
              QStringLiteral("Beim Import sind folgende Probleme aufgetreten:\n\n"
                             "Positionen mit dem Artikel Alter Abzug wurden aus dem Auftrag entfernt, da "
                             "dieser nicht mehr existiert.\n\n"
                             "Die Bilddatei 13-fehlt.jpg ist nicht mehr vorhanden. Die Position wurde daher "
                             "aus dem Auftrag entfernt."));

    TAuftragCustomSaveGameExportController().DeleteSaveGames();
    TAuftragSaveGameImportController nothing(Katalog());
    TAuftrag leer;
    nothing.Execute(leer);
    EXPECT_FALSE(nothing.Done());
    EXPECT_FALSE(nothing.HasSaveGame());
}

TEST_F(SaveGameTest, MaskThumbnailsArePatchedToTheirJpegName)
{
    TAuftrag source;
    test::AddBeispielBild(source, QStringLiteral("P10"), TempDir(), QStringLiteral("5-x.msk"));
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("5-x.msk"), "image"));
    ASSERT_TRUE(QDir().mkpath(TempDir() + QStringLiteral("thumbs")));
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("thumbs/5-x.msk"), "mask"));
    TAuftragSaveGameImportController controller(Katalog());
    TAuftrag target;
    std::vector<TPositionImportError> errors;
    QString thumbnail;
    controller.CreateOrderPositions(source, target, errors,
                                    [&](TAuftragPositionBild&, const QString& t) { thumbnail = t; });
    EXPECT_EQ(thumbnail, TempDir() + QStringLiteral("thumbs/5-x.jpg"));
    EXPECT_EQ(test::ReadAll(thumbnail), "mask");
    EXPECT_TRUE(errors.empty());
}

class FinishedImportTest : public SaveGameTest
{
protected:
    QString Export() const { return HomePath() + QStringLiteral("/export/"); }

    /// An export folder as the directory export leaves it: the container, the description and the
    /// transferred files under their upload names (the second one sent as JPEG 2000).
    void MakeExport()
    {
        TAuftrag auftrag;
        test::BuildBeispielAuftrag(auftrag, TempDir(), *Katalog()->FindProduktLinie(QStringLiteral("FOTO")));
        ASSERT_TRUE(QDir().mkpath(TempDir() + QStringLiteral("thumbs")));
        ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("thumbs/2-buch.jpg"), "thumb"));
        TAuftragUploadPositionList uploads;
        const auto bilder = auftrag.GetBildPositionen();
        const QStringList uploadNames{"0001.jpg", "0002.jp2", "0003.jpg", "0004.jpg"};
        ASSERT_TRUE(QDir().mkpath(Export()));
        for (std::size_t i = 0; i < bilder.size(); ++i) {
            auto upload = std::make_unique<TAuftragUploadPosition>();
            upload->SetUploadName(uploadNames[int(i)]);
            upload->AddPosition(bilder[i]);
            ASSERT_TRUE(
                test::WriteAll(Export() + uploadNames[int(i)], "sent " + uploadNames[int(i)].toUtf8()));
            uploads.push_back(std::move(upload));
        }
        TAuftragKvrWriter().Execute(auftrag, uploads, Export() + TAuftragKvrWriter::FileName());
        ASSERT_TRUE(test::WriteAll(Export() + QStringLiteral("auftrag.dsc"), "12345678 ..."));
        TFileTools::DeleteDirectoryContent(TempDir());
    }
};

TEST_F(FinishedImportTest, AnExportedFolderBecomesANewCartAndStaysUntouched)
{
    MakeExport();
    // A saved cart whose working file has a name the imported order uses too.
    TAuftrag saved;
    test::AddBeispielBild(saved, QStringLiteral("P10"), TempDir(), QStringLiteral("1-Straße.jpg"));
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("1-Straße.jpg"), "saved cart image"));
    ASSERT_TRUE(test::WriteAll(TempDir() + QStringLiteral("stale.tmp"), "old"));
    TAuftragCustomSaveGameExportController().Execute(saved, true);
    const QStringList before = Snapshot(Export());

    test::ScriptedPrompter prompter;
    TAuftragFileSystemFinishedImportController controller(Katalog());
    controller.SetDirectory(HomePath() + QStringLiteral("/export"));
    TAuftrag cart;
    controller.Execute(cart);

    EXPECT_TRUE(controller.Done());
    EXPECT_EQ(Names(cart), (QStringList{"5-Straße.jpg", "2-buch.jp2", "3-seite.jpg", "4-seite.jpg"}));
    EXPECT_EQ(test::ReadAll(TempDir() + QStringLiteral("2-buch.jp2")), "sent 0002.jp2");
    EXPECT_EQ(test::ReadAll(TempDir() + QStringLiteral("5-Straße.jpg")), "sent 0001.jpg");
    EXPECT_EQ(test::ReadAll(TempDir() + QStringLiteral("1-Straße.jpg")), "saved cart image");
    EXPECT_TRUE(QFile::exists(TempDir() + QStringLiteral("thumbs/2-buch.jpg")));
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("stale.tmp")));
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("auftrag.xml")));
    EXPECT_FALSE(QFile::exists(TempDir() + QStringLiteral("filedata.xml")));
    // Priced again from the catalogue, whatever the file said.
    EXPECT_DOUBLE_EQ(cart.GetBildPositionen().front()->Preis(), 0.19);
    EXPECT_EQ(Snapshot(Export()), before);
    EXPECT_EQ(TApplicationSettings::Instance().Nummernkreis().Value(), 5);
}

TEST_F(FinishedImportTest, FoldersWithoutAnOrderOrWithoutContainerAreRefused)
{
    struct Case
    {
        QStringList files;
        QString message;
    };
    const Case cases[] = {
        {{},
         QStringLiteral("Das Verzeichnis kann nicht importiert werden. Es enthält keinen gültigen Auftrag.")},
        {{"auftrag.dsc"},
         QStringLiteral("Dieser Auftrag kann nicht importiert werden da er mit einer älteren Programmversion "
                        "erstellt wurde.")},
        {{"auftrag.zip", "auftrag.kvr"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.join(',').toStdString());
        const QString folder = HomePath() + QStringLiteral("/wahl");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& file : c.files)
            ASSERT_TRUE(test::WriteAll(folder + QLatin1Char('/') + file, "x"));
        test::ScriptedPrompter prompter;
        TAuftragFileSystemFinishedImportController controller(Katalog());
        controller.SetFolderChooser([&](QString& chosen) {
            chosen = folder;
            return true;
        });
        QString selected;
        EXPECT_EQ(controller.SelectDirectory(selected), c.message.isEmpty());
        EXPECT_EQ(prompter.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(selected, c.message.isEmpty() ? folder + QLatin1Char('/') : QString());
    }
    TAuftragFileSystemFinishedImportController cancelled(Katalog());
    cancelled.SetFolderChooser([](QString&) { return false; });
    QString selected;
    EXPECT_FALSE(cancelled.SelectDirectory(selected));
}

TEST_F(FinishedImportTest, AnUnreadableContainerNamesTheZipLibrarysErrorCode)
{
    struct Case
    {
        const char* name;
        QString make; // Python that writes the container, its path as argv[1]
        int code;
    };
    // A stored entry whose bytes no longer match their checksum.
    const QString damaged =
        QStringLiteral("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                       "z.writestr('auftrag.xml', '<auftrag>' + 'x' * 200 + '</auftrag>')\n"
                       "z.close()\n"
                       "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                       "data[data.index(b'xxxx')] = ord('y')\n"
                       "open(sys.argv[1], 'wb').write(data)\n");
    const Case cases[] = {
        {"no zip at all", "open(__import__('sys').argv[1], 'wb').write(b'not a zip file')", ZIP_ER_NOZIP},
        {"a damaged entry", damaged, ZIP_ER_CRC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(Export()));
        ASSERT_TRUE(test::WriteAll(Export() + QStringLiteral("auftrag.dsc"), "x"));
        const QString container = Export() + QStringLiteral("auftrag.kvr");
        QFile::remove(container);
        ASSERT_EQ(test::RunProgram(QStringLiteral("/usr/bin/python3"), {"-c", c.make, container}).exitCode,
                  0);
        TAuftragFileSystemFinishedImportController controller(Katalog());
        controller.SetDirectory(Export());
        TAuftrag cart;
        const QString context = ThrownContext([&] { controller.Execute(cart); });
        EXPECT_TRUE(context.contains(QStringLiteral("Error unzipping import file ")) &&
                    context.endsWith(QStringLiteral(", Code (%1)").arg(c.code)))
            << context.toStdString();
        EXPECT_TRUE(cart.Positionen().IsEmpty());
    }
}

TEST_F(FinishedImportTest, AHostileContainerIsRefusedNamingItsEntry)
{
    ASSERT_TRUE(QDir().mkpath(Export()));
    ASSERT_TRUE(test::WriteAll(Export() + QStringLiteral("auftrag.dsc"), "x"));
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                          "z.writestr('auftrag.xml', '<auftrag/>')\n"
                                          "z.writestr('thumbs/../../../escaped.txt', 'bad')\n"
                                          "z.close()\n");
    ASSERT_EQ(test::RunProgram(QStringLiteral("/usr/bin/python3"),
                               {"-c", script, Export() + QStringLiteral("auftrag.kvr")})
                  .exitCode,
              0);
    TAuftragFileSystemFinishedImportController controller(Katalog());
    controller.SetDirectory(Export());
    TAuftrag cart;
    const QString context = ThrownContext([&] { controller.Execute(cart); });
    EXPECT_TRUE(
        context.startsWith(QStringLiteral("TAuftragFileSystemFinishedImportController.Execute | "
                                          "TAuftragFileSystemFinishedImportController.Import(ANewAuftrag) | "
                                          "Error unzipping import file ")))
        << context.toStdString();
    EXPECT_TRUE(context.contains(QStringLiteral("thumbs/../../../escaped.txt"))) << context.toStdString();
    EXPECT_FALSE(QFileInfo::exists(HomePath() + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(TempDir() + QStringLiteral("auftrag.xml")));
    EXPECT_TRUE(cart.Positionen().IsEmpty());
}
