// The option grid: defaults when no codes are given, the skin's text asking for a missing option, the
// codes read back, and the catalogue's errors for options the article no longer has.
#include <QComboBox>

#include <gtest/gtest.h>

#include "gui/articlechoice/articlecatalogue.h"
#include "gui/articlechoice/fraartikelauspraegungauswahl.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

class FraArtikelAuspraegungAuswahlTest : public testing::Test
{
protected:
    std::shared_ptr<const TArtikel> Poster() const
    {
        // The article pointer shares ownership of the whole catalogue, so the article stays valid
        // for as long as the grid holds it.
        return {m_katalog, m_katalog->FindArtikel(QStringLiteral("POSTER-2030-GLANZ-XXL"))};
    }

    std::shared_ptr<const TArtikelKatalog> m_katalog = test::ArticleChoiceCatalogue();
    TFraArtikelAuspraegungAuswahl m_auswahl;
};

TEST_F(FraArtikelAuspraegungAuswahlTest, DefaultsFillOnlyTheOptionsThatHaveOneAndTheSkinAsksForTheRest)
{
    // The prompter is not handed to the grid. It only has to exist while the question is asked,
    // and it records the message instead of opening a dialog.
    test::ScriptedPrompter prompter;
    // The key is "alert" followed by the option's type, so this text belongs to Korrektur and not
    // to Rand.
    m_auswahl.SetProperties({QStringLiteral("alertKorrektur=Bitte wählen Sie eine Korrektur.")});
    m_auswahl.SetArtikel(Poster());
    ASSERT_EQ(m_auswahl.RowCount(), 2);
    // Rand names R0 as its default, whose text is "ohne Rand". Korrektur has no default, so its
    // row stays empty and validation has to ask.
    EXPECT_EQ(m_auswahl.ValueText(0), QStringLiteral("ohne Rand"));
    EXPECT_TRUE(m_auswahl.ValueText(1).isEmpty());
    EXPECT_THROW(m_auswahl.ValidateOptions(), SilentAbort);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, IPrompter::Kind::Warning);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Bitte wählen Sie eine Korrektur."));
}

TEST_F(FraArtikelAuspraegungAuswahlTest, WithoutASkinTextTheGeneralQuestionIsAsked)
{
    test::ScriptedPrompter prompter;
    // Once codes are given the defaults no longer apply: AK fills Korrektur, and Rand stays empty
    // although R0 is its default.
    m_auswahl.SetArtikel(Poster(), QStringLiteral("AK"));
    EXPECT_TRUE(m_auswahl.ValueText(0).isEmpty());
    // Reading the codes validates as well, so an incomplete choice aborts here and no partial text
    // is returned.
    EXPECT_THROW(m_auswahl.GetOptionText(), SilentAbort);
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Option.")});
}

// The codes handed to SetArtikel, separated by blanks, and the text expected from GetOptionText.
struct CodesCase
{
    const char* given;
    const char* read;
};

class FraArtikelAuspraegungCodesTest : public FraArtikelAuspraegungAuswahlTest,
                                       public testing::WithParamInterface<CodesCase>
{
};

TEST_P(FraArtikelAuspraegungCodesTest, ChosenCodesComeBackInOptionOrder)
{
    m_auswahl.SetArtikel(Poster(), QString::fromLatin1(GetParam().given));
    EXPECT_EQ(m_auswahl.GetOptionText(), QString::fromLatin1(GetParam().read));
}

// Rand stands before Korrektur in the catalogue, which fixes the order of the result. In the last
// case R0 is set first and then replaced by RW, while AK is left alone.
INSTANTIATE_TEST_SUITE_P(Cases, FraArtikelAuspraegungCodesTest,
                         testing::Values(CodesCase{"RW AK", "RW AK"},
                                         // Codes in another order come back in option order.
                                         CodesCase{"KK R0", "R0 KK"},
                                         // Of two codes for one option the last one wins.
                                         CodesCase{"R0 AK RW", "RW AK"}));

TEST_F(FraArtikelAuspraegungAuswahlTest, AValueChosenInTheBoxIsRead)
{
    m_auswahl.SetArtikel(Poster());
    // Row 1 is Korrektur. The box is searched by the visible text, and the code KK is what comes
    // back, next to the default R0 of row 0.
    m_auswahl.ValueBox(1).setCurrentIndex(m_auswahl.ValueBox(1).findText(QStringLiteral("keine Korrektur")));
    EXPECT_EQ(m_auswahl.GetOptionText(), QStringLiteral("R0 KK"));
}

TEST_F(FraArtikelAuspraegungAuswahlTest, ClearingForgetsTheArticleAndKeepsTheRows)
{
    m_auswahl.SetArtikel(Poster(), QStringLiteral("RW AK"));
    EXPECT_TRUE(m_auswahl.HasArtikel());
    m_auswahl.ClearArtikel();
    EXPECT_FALSE(m_auswahl.HasArtikel());
    EXPECT_EQ(m_auswahl.RowCount(), 2);
    // The rows name options the empty article does not have.
    try {
        // The rows are still there, so the lookup starts with Rand, which the empty article lacks.
        // The result is an error and not an empty text.
        m_auswahl.GetOptionText();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Auspraegung Rand not found"));
    }
}

TEST_F(FraArtikelAuspraegungAuswahlTest, AnArticleWithoutOptionsHasNoRowsAndNoCodes)
{
    m_auswahl.SetArtikel({m_katalog, m_katalog->FindArtikel(QStringLiteral("P1"))});
    EXPECT_TRUE(m_auswahl.HasArtikel());
    EXPECT_EQ(m_auswahl.RowCount(), 0);
    // Without options there is nothing to ask, so the empty text is a valid answer and no abort
    // follows.
    EXPECT_TRUE(m_auswahl.GetOptionText().isEmpty());
}

} // namespace
} // namespace kvr
