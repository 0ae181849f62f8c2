// The catalogue facts of the update check, gathered from the catalogue and the dealer list on disk.
#include <QDateTime>

#include <gtest/gtest.h>

#include "app/kvr/business/update/kvrartikelstand.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "support/homearchivefixture.h"

using namespace kvr;

namespace {

// The archive name goes to the base class, whose WriteHomeArchive the test uses for its dealer
// list.
class KvrArtikelStandTest : public test::HomeArchiveTest
{
protected:
    KvrArtikelStandTest() : HomeArchiveTest(QStringLiteral("dealer.zip")) {}
};

// Changes the dealer and the delivery flag one after the other against a fixed catalogue. Only
// dealer 4711 with `true` matches it; of the two dealers listed, 4711 has type SP and reports a
// delivery choice, while 1002 has type S and reports none.
TEST_F(KvrArtikelStandTest, PostalCatalogueOfAShopWithDeliveryChoice)
{
    WriteHomeArchive(R"(<dealer version="1"><dealers>
        <d id="4711"><name>Foto Schäfer</name><street>Zeil 57</street><zip>60313</zip><city>Frankfurt am Main</city><type>SP</type></d>
        <d id="1002"><name>Foto Brandl</name><street>Grimmaische Straße 9</street><zip>04109</zip><city>Leipzig</city><type>S</type></d>
        </dealers></dealer>)");
    // The catalogue fixture was made for dealer 4711 with postal delivery.
    TSettingsArchive::WriteEntry(
        TLogFile::GetHomeDir() + QStringLiteral("/artikelstamm.zip"), QStringLiteral("artikelstamm.xml"),
        test::ReadAll(QStringLiteral(KVR_FIXTURES_DIR "/artikelstamm/every-element.xml")),
        TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
        TSettingsArchive::WriteMode::NewArchive);
    // Both archives are in the home folder before the repositories are created, so these find the
    // test's data.
    const auto artikel = TSettings::Create<TArtikelRepository>();
    const auto haendler = TSettings::Create<THaendlerRepository>();
    const auto info = TSettings::Create<TKvrUpdateInfo>();
    // With the time set to now, the age of the catalogue cannot be why the later checks answer
    // false.
    info->SetArtikelTime(QDateTime::currentDateTime());

    const TKvrArtikelStand postal = TKvrArtikelStandReader::Read(*artikel, *haendler, 4711, true);
    EXPECT_EQ(postal.KatalogHaendlerNr, 4711);
    EXPECT_TRUE(postal.KatalogPostal);
    EXPECT_EQ(postal.UserHaendlerNr, 4711);
    EXPECT_TRUE(postal.UserHaendlerDeliveryChoice);
    EXPECT_TRUE(info->IsArtikelUpToDate(postal));

    EXPECT_FALSE(info->IsArtikelUpToDate(TKvrArtikelStandReader::Read(*artikel, *haendler, 4711, false)))
        << "pick-up chosen, but the catalogue is the postal one";
    EXPECT_FALSE(info->IsArtikelUpToDate(TKvrArtikelStandReader::Read(*artikel, *haendler, 1002, false)))
        << "another dealer's catalogue";
    EXPECT_FALSE(TKvrArtikelStandReader::Read(*artikel, *haendler, 1002, true).UserHaendlerDeliveryChoice);
    // A number missing from the list, 999, is no error: Read returns normally, with the choice
    // false.
    EXPECT_FALSE(TKvrArtikelStandReader::Read(*artikel, *haendler, 999, true).UserHaendlerDeliveryChoice)
        << "an unknown dealer offers no choice";
}

} // namespace
