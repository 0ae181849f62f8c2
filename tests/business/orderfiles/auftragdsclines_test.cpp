/*
 * Checks the text of single order description lines by calling static functions of
 * TAuftragDscLines with literal values and comparing the result with a literal string. No order,
 * writer or file takes part, so a failure here points at the layout of one line. The expected
 * strings fix padding, cutting, separators and number format to the character. Two tests switch
 * the process-wide default locale to German for their duration, because that locale writes a
 * decimal comma while the lines need a point.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "business/catalogue/oberflaeche.h"
#include "business/order/kunde.h"
#include "business/order/zahlungsartinformation.h"
#include "business/orderfiles/auftragdsclines.h"

using namespace kvr;

namespace {

/// Restores the default locale when it ends.
class ScopedLocale
{
public:
    // m_old is built before this body runs, and a default-constructed QLocale is a copy of the
    // current default, so it holds the previous locale by the time the new one is set.
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

} // namespace

TEST(AuftragDscLinesTest, FirstLinePadsTheOrderNumberAndCarriesTheFormatTag)
{
    struct Case
    {
        QString nr;
        QString email;
        bool gutschein;
        QString code;
        QString expected;
    };
    // The number is padded with blanks to six characters and one more blank follows, so "4711" has
    // three blanks behind it while "12345678" stays whole. An empty number becomes 999999. An
    // empty e-mail address keeps both of its surrounding blanks, hence two in a row. The voucher
    // flag switches V1.0 to G1.0.
    const Case cases[] = {
        {"12345678", "a@b.de", false, "0", "12345678 a@b.de \"KVR3\" V1.0 O0"},
        {"4711", "a@b.de", true, "1", "4711   a@b.de \"KVR3\" G1.0 O1"},
        {"123456", "a@b.de", false, "?", "123456 a@b.de \"KVR3\" V1.0 O?"},
        {"", "a@b.de", false, "?", "999999 a@b.de \"KVR3\" V1.0 O?"},
        {"", "", false, "?", "999999  \"KVR3\" V1.0 O?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TAuftragDscLines::AuftragLine(c.nr, c.email, c.gutschein, c.code), c.expected)
            << c.nr.toStdString();
}

TEST(AuftragDscLinesTest, BranchHasAtLeastFourDigits)
{
    EXPECT_EQ(TAuftragDscLines::FilialeLine(7), "Filiale:0007");
    EXPECT_EQ(TAuftragDscLines::FilialeLine(0), "Filiale:0000");
    EXPECT_EQ(TAuftragDscLines::FilialeLine(12345), "Filiale:12345");
    // The sign is not counted among the four digits, so the number part grows to five characters.
    EXPECT_EQ(TAuftragDscLines::FilialeLine(-7), "Filiale:-0007");
}

TEST(AuftragDscLinesTest, AddressLinesAndTheDeliveryAddressOnThePostCodeLine)
{
    EXPECT_EQ(TAuftragDscLines::NameLine("Anna"), "Name: Anna");
    EXPECT_EQ(TAuftragDscLines::StrasseLine("Weg 1"), "Strasse: Weg 1");
    EXPECT_EQ(TAuftragDscLines::PlzLine("12345"), "PLZ: 12345");
    EXPECT_EQ(TAuftragDscLines::OrtLine("Berlin"), "Ort: Berlin");
    // Land, like Filiale and Zahlungsart, has no blank after the colon; Name, Strasse, PLZ and Ort
    // have one.
    EXPECT_EQ(TAuftragDscLines::LandLine("D"), "Land:D");
    EXPECT_EQ(TAuftragDscLines::ZahlungsartLine(""), "Zahlungsart:");

    TKunde liefer;
    liefer.SetName("Max");
    liefer.SetStrasse("Gasse 2");
    liefer.SetPlz("8010");
    liefer.SetOrt("Graz");
    liefer.SetLand("A");
    const QString sep(QChar(0x1E));
    // With a delivery address the post code is padded to six characters, then five fields follow,
    // each with the separator in front of it.
    EXPECT_EQ(TAuftragDscLines::PlzLine("1010", &liefer),
              "PLZ: 1010  " + sep + "Max" + sep + "Gasse 2" + sep + "8010" + sep + "Graz" + sep + "A");
    // Six is a minimum width: "PLZ: " and the seven digits make up the 12 characters compared.
    EXPECT_EQ(TAuftragDscLines::PlzLine("1234567", &liefer).left(12), "PLZ: 1234567");
}

TEST(AuftragDscLinesTest, ControlCharactersInValuesCannotBreakTheLayout)
{
    // CR and LF each turn into one blank. Kept as they are, they would end the name line early and
    // let the rest pass for a payment line.
    EXPECT_EQ(TAuftragDscLines::NameLine("Anna\r\nZahlungsart:E"), "Name: Anna  Zahlungsart:E");
    TKunde liefer;
    liefer.SetName(QStringLiteral("A") + QChar(0x1E) + "B");
    // Five separators come from the layout, even though four of the fields are unset; the one
    // inside the name must not add a sixth, or the fields behind it would shift.
    EXPECT_EQ(TAuftragDscLines::PlzLine("1", &liefer).count(QChar(0x1E)), 5);
    // A decomposed umlaut becomes the one character Windows-1252 has for it.
    EXPECT_EQ(TAuftragDscLines::NameLine(QStringLiteral("Mu\u0308ller")),
              QStringLiteral("Name: M\u00fcller"));
}

TEST(AuftragDscLinesTest, SurfaceCodes)
{
    EXPECT_EQ(TAuftragDscLines::OberflaecheCode(&TOberflaeche::Glanz()), "0");
    EXPECT_EQ(TAuftragDscLines::OberflaecheCode(&TOberflaeche::Matt()), "1");
    // A surface without a code and a missing surface give the same mark, so callers may pass null.
    EXPECT_EQ(TAuftragDscLines::OberflaecheCode(&TOberflaeche::Keine()), "?");
    EXPECT_EQ(TAuftragDscLines::OberflaecheCode(nullptr), "?");
}

TEST(AuftragDscLinesTest, PaymentCodesAndTheShopRule)
{
    TZahlungsArtKeine keine;
    TZahlungsArtRechnung rechnung;
    TZahlungsArtKreditKarte karte;
    karte.SetId("TX-42");
    TZahlungsArtBankeinzug bank;
    bank.SetBlz("10020030");
    bank.SetKontoNr("987654");

    struct Case
    {
        const TZahlungsArtInformation* zahlungsart;
        bool shop;
        bool mitPost;
        bool shopWithPostal;
        QString expected;
    };
    // "S" replaces the payment code if the dealer is a shop, unless mitPost and shopWithPostal are
    // both set. The replacement does not depend on the payment: even the empty code of keine
    // becomes "S".
    const Case cases[] = {
        {&keine, false, false, false, ""},
        {&rechnung, false, false, false, "E"},
        {&karte, false, false, false, "K:TX-42"},
        {&bank, false, false, false, "B:10020030:987654"},
        // Shop "S": always pick-up.
        {&bank, true, false, false, "S"},
        {&bank, true, false, true, "S"},
        {&keine, true, false, false, "S"},
        // Shop "SP"/"SQ": pick-up unless the customer chose postal delivery.
        {&karte, true, true, false, "S"},
        {&karte, true, true, true, "K:TX-42"},
        // A postal dealer ignores the choice.
        {&rechnung, false, true, true, "E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TAuftragDscLines::ZahlungsCode(*c.zahlungsart, c.shop, c.mitPost, c.shopWithPostal),
                  c.expected)
            << c.expected.toStdString();
}

TEST(AuftragDscLinesTest, PricesHaveTwoDecimalsAndAPointRoundedHalfAwayFromZero)
{
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        double value;
        QString expected;
    };
    // 2.675 and 1.005 are stored as doubles slightly below the written value, so rounding the
    // stored value would give 2.67 and 1.00; the decimal form has to be rounded. 0.125 is an exact
    // tie, where rounding to even would give 0.12. A negative value that rounds to zero loses its
    // sign, and thousands are not grouped.
    const Case cases[] = {
        {12.5, "12.50"},
        {0, "0.00"},
        {0.19, "0.19"},
        {0.125, "0.13"},
        {2.675, "2.68"},
        {1.005, "1.01"},
        {0.004, "0.00"},
        {0.005, "0.01"},
        {-5, "-5.00"},
        {-0.004, "0.00"},
        {-2.675, "-2.68"},
        {1234.5, "1234.50"},
        {0.1 + 0.2, "0.30"},
        {9999999.994, "9999999.99"},
        {1234567.895, "1234567.90"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TAuftragDscLines::Preis(c.value), c.expected) << c.value;
}

TEST(AuftragDscLinesTest, ArticleNumbersArePaddedWithZerosButNeverCut)
{
    EXPECT_EQ(TAuftragDscLines::ArtikelNr("7"), "007");
    EXPECT_EQ(TAuftragDscLines::ArtikelNr("42"), "042");
    EXPECT_EQ(TAuftragDscLines::ArtikelNr("999"), "999");
    EXPECT_EQ(TAuftragDscLines::ArtikelNr("1003"), "1003");
}

TEST(AuftragDscLinesTest, DescriptionSpellsOutTheCorrectionCodesAndIsCutTo30)
{
    struct Case
    {
        QString dsc;
        QString name;
        QString codes;
        QString expected;
    };
    // A non-empty dsc takes the place of the name. The codes are appended before the cut, so they
    // can be cut as well: 22 characters of "Abzug 13x18 seidenmatt", a blank and "MIT aut" make
    // 30.
    const Case cases[] = {
        {"", "Abzug 10x15", "", "Abzug 10x15"},
        {"Print 10x15", "Abzug 10x15", "", "Print 10x15"},
        {"", "Abzug 10x15", "KM", "Abzug 10x15 MIT autom. Korr."},
        {"", "Abzug", "KO", "Abzug OHNE autom. Korr."},
        {"", "Abzug", "R1 KM", "Abzug R1 MIT autom. Korr."},
        // Only the first KM is spelt out.
        {"", "A", "KM KM", "A MIT autom. Korr. KM"},
        {"", "Abzug 13x18 seidenmatt", "KM", "Abzug 13x18 seidenmatt MIT aut"},
        {"", "Poster 50x75 mit einer sehr langen Bezeichnung", "", "Poster 50x75 mit einer sehr la"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TAuftragDscLines::Bezeichnung(c.dsc, c.name, c.codes), c.expected) << c.name.toStdString();
}

TEST(AuftragDscLinesTest, ImageAndExtraLineLayouts)
{
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // The text fills 30 characters and a blank follows; the price is right-aligned in seven, so
    // 12.50 gets two blanks in front.
    EXPECT_EQ(TAuftragDscLines::BildLine(2, "7", "Abzug 10x15", "EUR", 12.5, "u1.jpg", "urlaub.jpg"),
              "2, 007 Abzug 10x15                    EUR  12.50, u1.jpg, urlaub.jpg");
    // A price of ten characters is written in full and pushes the rest to the right. Without an
    // original name its comma is dropped too.
    EXPECT_EQ(TAuftragDscLines::BildLine(1, "1003", "Poster", "CHF", 1234567.5, "u2.jpg", ""),
              "1, 1003 Poster                         CHF1234567.50, u2.jpg");
    // No blank between text and currency; the line ends with comma and blank.
    EXPECT_EQ(TAuftragDscLines::ZusatzLine(1, "999", "abz.Wertbon", "EUR", 5),
              "1, 999 abz.Wertbon                   EUR   5.00, ");
    // The text is cut at 30 characters and then touches the currency.
    EXPECT_EQ(TAuftragDscLines::ZusatzLine(1, "999", "zzgl.Freitext mit sehr viel mehr Text", "EUR", 3.5),
              "1, 999 zzgl.Freitext mit sehr viel meEUR   3.50, ");
}

TEST(AuftragDscLinesTest, WidthsCountCharactersNotUtf16Units)
{
    // This character lies outside the basic plane and takes two UTF-16 units, so QString::size()
    // of smile + "ab" is 4. Counting units would also pad one blank too few and let Left cut the
    // pair in half.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(TAuftragDscLines::Length(smile + "ab"), 3);
    EXPECT_EQ(TAuftragDscLines::Pad(smile, 3, QLatin1Char(' ')), smile + "  ");
    EXPECT_EQ(TAuftragDscLines::Left("a" + smile + "b", 2), "a" + smile);
    EXPECT_EQ(TAuftragDscLines::Pad("abcdef", 3, QLatin1Char('0'), true), "abcdef");
}
