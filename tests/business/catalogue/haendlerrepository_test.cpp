// The dealer list: the dealer file, the dealer types, reloads on a changed archive and the shipped list.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "business/catalogue/haendlerrepository.h"
#include "support/homearchivefixture.h"
#include "support/thrownmessage.h"
#include "system/exception.h"
#include "system/logfile.h"

using namespace kvr;

namespace {

// Writes small dealer files as XML, packs them into the dealer archive of a private home folder
// and checks what THaendlerRepository makes of them. DealerXml and Dealer build the text, Install
// turns it into a dated archive, and the tests then look up dealers in a repository from
// TSettings::Create. The repository compares the archive's modification time on access, so a test
// that installs twice must give the second archive a smaller age. The last test reads the shipped
// archives instead of generated ones.
QByteArray DealerXml(const QByteArray& dealers, const QByteArray& head = "<zentrale>1203</zentrale>")
{
    // `head` lands in front of the dealers element, so an error in it is met before the first
    // dealer is read. Passing "" produces a list without a central lab.
    return "<dealer version=\"20240901\">" + head + "<dealers>" + dealers + "</dealers></dealer>";
}

// The id also goes into the name, so Dealer(1001, "S") is called "Foto 1001", which the reload
// test relies on. The arguments are inserted unescaped and must already be valid XML text. There
// is no name2 element.
QByteArray Dealer(int id, const QByteArray& type, const QByteArray& zip = "10115",
                  const QByteArray& extra = "")
{
    return "<dealer id=\"" + QByteArray::number(id) + "\"><name>Foto " + QByteArray::number(id) +
           "</name><street>Hauptstraße 1</street><country>D</country><zip>" + zip +
           "</zip><city>Berlin</city><type>" + type + "</type>" + extra + "</dealer>";
}

/// A home folder of its own; dealer archives are put into it the way the online update does: packed
/// by Info-ZIP, then moved over the old archive.
class HaendlerRepositoryTest : public test::HomeArchiveTest
{
protected:
    // This must be the name the repository reports as FileName(), otherwise Install would write an
    // archive that is never read.
    HaendlerRepositoryTest() : HomeArchiveTest(QStringLiteral("dealer.zip")) {}

    QString Archive() const { return HomeArchive(); }

    /// Installs `xml` as the dealer archive, dated `secondsAgo` seconds before now.
    void Install(const QByteArray& xml, int secondsAgo)
    {
        // Packing happens in a separate folder that disappears at the end of Install, so neither
        // the XML nor a half-written archive shows up in the home folder.
        QTemporaryDir work;
        ASSERT_TRUE(test::WriteAll(work.filePath(QStringLiteral("dealer.xml")), xml));
        // zip runs inside the work folder so that the entry is stored as plain dealer.xml, without
        // a path in front.
        const auto result = test::RunProgram(
            QStringLiteral("zip"), {"-q", "-P", test::SettingsPasswordText(), "new.zip", "dealer.xml"},
            work.path());
        // A failed ASSERT here leaves only Install, not the calling test, which then goes on with
        // the archive that was there before.
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // QFile::rename does not overwrite an existing target, so the old archive has to go first.
        // The result is ignored because the first installation finds nothing to remove.
        QFile::remove(Archive());
        ASSERT_TRUE(QFile::rename(work.filePath(QStringLiteral("new.zip")), Archive()));
        QFile file(Archive());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The date is set by hand because two installations in one test can fall so close together
        // that their own times would not differ reliably. Ages of 120 and 10 seconds lie 110
        // seconds apart.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
    }

    static QString LoadError(THaendlerRepository& repo)
    {
        return test::ThrownContext([&] { repo.Load(); });
    }
};

TEST_F(HaendlerRepositoryTest, WithoutArchiveTheListIsEmpty)
{
    THaendlerRepository& repo = THaendlerRepository::Instance();
    EXPECT_EQ(&repo, &THaendlerRepository::Instance());
    EXPECT_EQ(repo.FileName(), QStringLiteral("dealer.zip"));
    EXPECT_TRUE(repo.InHomeDir());

    // The content is checked on a new object, since the shared instance lives as long as the
    // process and could hold a list loaded elsewhere.
    const auto fresh = TSettings::Create<THaendlerRepository>();
    EXPECT_EQ(fresh->GetHaendlerList()->Count(), 0u);
    EXPECT_EQ(fresh->FindHaendler(1001), nullptr);
    EXPECT_EQ(fresh->FindHaendler(0), nullptr);
    // -1 is the number of a central lab that is not set; the same value must come back when a
    // later list names none.
    EXPECT_EQ(fresh->Zentrale().Id(), -1);
    EXPECT_EQ(test::ThrownMessage([&] { fresh->Save(); }),
              QStringLiteral("THaendlerRepository.Save: Unsupported Method"));
}

TEST_F(HaendlerRepositoryTest, DealerFieldsAndTypes)
{
    struct Case
    {
        const char* type;
        int typ;
        bool intern;
        bool deliveryChoice;
    };
    // The type is compared exactly, with case and blanks counting. Only S, SP and SQ make a shop;
    // anything else, even "s", " S" or an empty text, falls back to postal. SP and SQ add the
    // delivery choice, and V alone marks an internal dealer.
    const Case cases[] = {
        {"S", THaendler::TypShop, false, false},    {"SP", THaendler::TypShop, false, true},
        {"SQ", THaendler::TypShop, false, true},    {"V", THaendler::TypPostal, true, false},
        {"P", THaendler::TypPostal, false, false},  {"s", THaendler::TypPostal, false, false},
        {"sp", THaendler::TypPostal, false, false}, {" S", THaendler::TypPostal, false, false},
        {"", THaendler::TypPostal, false, false},
    };
    QByteArray dealers;
    // Ids are raised before use, so the nine cases get 101 to 109, and the second loop starts from
    // 100 again to meet them in the same order.
    int id = 100;
    for (const Case& c : cases)
        dealers += Dealer(++id, c.type);
    Install(DealerXml(dealers), 60);
    const auto repo = TSettings::Create<THaendlerRepository>();
    ASSERT_EQ(repo->GetHaendlerList()->Count(), std::size(cases));
    id = 100;
    for (const Case& c : cases) {
        const auto haendler = repo->FindHaendler(++id);
        ASSERT_NE(haendler, nullptr);
        EXPECT_EQ(haendler->Typ(), c.typ) << "'" << c.type << "'";
        EXPECT_EQ(haendler->Intern(), c.intern) << "'" << c.type << "'";
        EXPECT_EQ(haendler->DeliveryChoice(), c.deliveryChoice) << "'" << c.type << "'";
    }
}

TEST_F(HaendlerRepositoryTest, FileValuesAndOptionalElements)
{
    // The element is called x on purpose: its children are read all the same, so the tag name of a
    // dealer does not matter.
    const QByteArray full = R"(<x id="7"><name>Fotohaus Siebert</name><name2>Inh. Karin Siebert</name2>
        <street>Prager Straße 14</street><country>D</country><zip>01069</zip><city>Dresden</city><type>SP</type></x>)";
    const QByteArray bare = R"(<dealer id="8"><name>Foto Eder</name><street>Getreidegasse 22</street>
        <zip>0</zip><city>Salzburg</city><type>S</type></dealer>)";
    Install(DealerXml(full + bare + Dealer(7, "V") + Dealer(9, "S", "0 0815")), 60);
    const auto repo = TSettings::Create<THaendlerRepository>();

    EXPECT_EQ(repo->Version(), QStringLiteral("20240901"));
    EXPECT_EQ(repo->Zentrale().Id(), 1203);
    const auto list = repo->GetHaendlerList();
    ASSERT_EQ(list->Count(), 4u);
    // The list holds 7, 8, 7 and 9, so index 2 is the second dealer with number 7. Duplicates stay
    // in the list, but a lookup by number stops at the first.
    EXPECT_EQ(list->GetItem(2).Typ(), THaendler::TypPostal) << "file order";

    const auto siebert = repo->FindHaendler(7);
    ASSERT_NE(siebert, nullptr);
    EXPECT_EQ(siebert->Name(), QStringLiteral("Fotohaus Siebert"))
        << "the first of two dealers with one number";
    EXPECT_EQ(siebert->Name2(), QStringLiteral("Inh. Karin Siebert"));
    EXPECT_EQ(siebert->Street(), QStringLiteral("Prager Straße 14"));
    // Leading zeros are cut from the postcode, so "01069" becomes "1069", a single "0" becomes
    // empty and "0 0815" becomes "815".
    EXPECT_EQ(siebert->Zip(), QStringLiteral("1069"));
    EXPECT_EQ(siebert->City(), QStringLiteral("Dresden"));
    EXPECT_EQ(siebert->Country(), QStringLiteral("D"));

    const auto eder = repo->FindHaendler(8);
    ASSERT_NE(eder, nullptr);
    EXPECT_TRUE(eder->Name2().isEmpty());
    EXPECT_EQ(eder->Country(), QStringLiteral("A")) << "a dealer without country";
    EXPECT_TRUE(eder->Zip().isEmpty()) << "a postcode of a single 0";
    EXPECT_EQ(repo->FindHaendler(9)->Zip(), QStringLiteral("815"))
        << "blanks count among the leading characters";

    // An age of 30 instead of 60 seconds makes this archive the newer one, so CheckReload reads
    // it. The former number 1203 must not survive the reload.
    Install(DealerXml(Dealer(1, "S"), ""), 30);
    repo->CheckReload();
    EXPECT_EQ(repo->Zentrale().Id(), -1) << "a list that names no central lab";
}

TEST_F(HaendlerRepositoryTest, CopiesAndEmptyDealers)
{
    THaendler source;
    source.SetId(1001);
    source.SetName(QStringLiteral("Foto Brandl"));
    source.SetName2(QStringLiteral("am Markt"));
    source.SetStreet(QStringLiteral("Grimmaische Straße 9"));
    // The setter cuts leading zeros just as reading the file does, which is why the copy is
    // expected to hold "4109".
    source.SetZip(QStringLiteral("04109"));
    source.SetCity(QStringLiteral("Leipzig"));
    source.SetCountry(QStringLiteral("D"));
    source.SetType(QStringLiteral("SQ"));

    THaendler copy;
    EXPECT_TRUE(copy.IsEmpty());
    copy.Assign(&source);
    EXPECT_FALSE(copy.IsEmpty());
    for (const auto& [got, want] :
         std::vector<std::pair<QString, QString>>{{copy.Name(), "Foto Brandl"},
                                                  {copy.Name2(), "am Markt"},
                                                  {copy.Street(), "Grimmaische Straße 9"},
                                                  {copy.Zip(), "4109"},
                                                  {copy.City(), "Leipzig"},
                                                  {copy.Country(), "D"}})
        EXPECT_EQ(got, want);
    EXPECT_EQ(copy.Id(), 1001);
    EXPECT_EQ(copy.Typ(), THaendler::TypShop);
    EXPECT_TRUE(copy.DeliveryChoice());

    // A null source leaves the target as it is; emptying a dealer takes Clear.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Id(), 1001) << "nothing to copy from";
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(copy.Name().isEmpty());
    EXPECT_FALSE(copy.DeliveryChoice());
}

TEST_F(HaendlerRepositoryTest, NewerArchiveReplacesTheListWhileHeldDealersStay)
{
    Install(DealerXml(Dealer(1001, "S") + Dealer(1002, "SP")), 120);
    const auto repo = TSettings::Create<THaendlerRepository>();
    // Both results are kept across the reload below to show that it builds new dealers instead of
    // changing those already handed out.
    const auto held = repo->FindHaendler(1001);
    const auto heldList = repo->GetHaendlerList();
    ASSERT_NE(held, nullptr);
    const QDateTime firstDate = repo->FileDate();

    // The same date again: nothing is read.
    EXPECT_EQ(repo->GetHaendlerList(), heldList);

    Install(DealerXml(Dealer(1002, "S") + Dealer(1003, "P"), "<zentrale>77</zentrale>"), 10);
    // There is no explicit Load here: the lookup itself notices the new file date and reads the
    // archive again.
    EXPECT_EQ(repo->FindHaendler(1001), nullptr) << "the newer list no longer holds it";
    EXPECT_NE(repo->FileDate(), firstDate);
    ASSERT_NE(repo->FindHaendler(1003), nullptr);
    // Dealer 1002 went from SP to S. The new list shows the change, while item 1 of the held list
    // must keep its delivery choice.
    EXPECT_FALSE(repo->FindHaendler(1002)->DeliveryChoice());
    EXPECT_EQ(repo->Zentrale().Id(), 77);

    EXPECT_EQ(held->Id(), 1001) << "a dealer held across the reload stays as it was";
    EXPECT_EQ(held->Name(), QStringLiteral("Foto 1001"));
    EXPECT_EQ(heldList->Count(), 2u);
    EXPECT_TRUE(heldList->GetItem(1).DeliveryChoice());

    ASSERT_TRUE(QFile::remove(Archive()));
    EXPECT_NE(repo->FindHaendler(1003), nullptr) << "a deleted archive keeps the list in memory";
}

TEST_F(HaendlerRepositoryTest, ReadErrorsEndTheReadAndKeepTheDealersBefore)
{
    const auto repo = TSettings::Create<THaendlerRepository>();
    struct Case
    {
        QByteArray xml;
        QString message;
        bool firstDealerRead;
    };
    // Reading stops at the first error. In the first three cases that happens before any dealer is
    // taken, in the others after dealer 1, which then stays available.
    const Case cases[] = {
        {"<dealer><dealers/></dealer>", "Attribute version not found", false},
        {"<dealer version=\"1\"/>", "Child dealers not found", false},
        {DealerXml(Dealer(1, "S"), "<zentrale>zwölf</zentrale>"), "'zwölf' is not a valid integer value",
         false},
        {DealerXml(Dealer(1, "S") + "<dealer><name>N</name></dealer>"), "Attribute id not found", true},
        {DealerXml(Dealer(1, "S") + "<dealer id=\"x1\"/>"), "'x1' is not a valid integer value", true},
        {DealerXml(Dealer(1, "S") + "<dealer id=\"2\"><street>S</street></dealer>"), "Child name not found",
         true},
        {DealerXml(Dealer(1, "S") + QByteArray(Dealer(2, "S")).replace("<city>Berlin</city>", "")),
         "Child city not found", true},
        {DealerXml(Dealer(1, "S") + QByteArray(Dealer(2, "S")).replace("<type>S</type>", "")),
         "Child type not found", true},
    };
    int age = 1000;
    for (const Case& c : cases) {
        // The age falls by 10 seconds per case, from 990 down to 920, so each archive is newer
        // than the one before.
        Install(c.xml, age -= 10);
        const QString error = LoadError(*repo);
        EXPECT_TRUE(error.startsWith(QStringLiteral("error in THaendlerRepository.Load@3 | ") + c.message))
            << c.message.toStdString() << ": " << error.toStdString();
        // The lookup after a failed Load must return what was read so far and not raise the error
        // a second time.
        EXPECT_EQ(repo->FindHaendler(1) != nullptr, c.firstDealerRead) << c.message.toStdString();
        EXPECT_EQ(repo->FindHaendler(2), nullptr);
    }

    // A file that is no archive fails at place 0, whereas the content errors above are reported at
    // place 3.
    ASSERT_TRUE(test::WriteAll(Archive(), "kein Archiv"));
    EXPECT_TRUE(LoadError(*repo).startsWith(QStringLiteral("error in THaendlerRepository.Load@0")));
}

TEST_F(HaendlerRepositoryTest, ShippedListBelongsToTheShippedDistribution)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_PROGRAM_DIR "/dealer.zip"), Archive()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_PROGRAM_DIR "/version.zip"),
                            TLogFile::GetHomeDir() + QStringLiteral("/version.zip")));
    const auto repo = TSettings::Create<THaendlerRepository>();
    const auto version = TSettings::Create<TKvrVersionSettings>();

    EXPECT_EQ(repo->Zentrale().Id(), version->Zentrale().Id());
    // The postal dealer named by the version settings must exist in the dealer list, so the two
    // shipped archives can only be exchanged together.
    const auto postal = repo->FindHaendler(version->Postversand().DealerId);
    ASSERT_NE(postal, nullptr);
    EXPECT_EQ(postal->Typ(), THaendler::TypPostal);
    EXPECT_FALSE(postal->Intern());

    int shops = 0;
    int choices = 0;
    int intern = 0;
    for (const auto& haendler : *repo->GetHaendlerList()) {
        EXPECT_FALSE(haendler->IsEmpty());
        EXPECT_FALSE(haendler->Name().isEmpty());
        EXPECT_FALSE(haendler->Zip().startsWith(QLatin1Char('0')));
        // The flags add up as 0 or 1. The checks below are lower limits, so the shipped list may
        // grow without breaking them.
        shops += haendler->Typ() == THaendler::TypShop;
        choices += haendler->DeliveryChoice();
        intern += haendler->Intern();
    }
    EXPECT_GE(shops, 5);
    EXPECT_GE(choices, 1);
    EXPECT_GE(intern, 1);
}

} // namespace
