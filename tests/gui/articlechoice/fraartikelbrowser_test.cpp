// The article chooser: a picked header leaves nothing chosen, choosing by number and the default
// article, the warning without a choice, and the read-only box.
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "business/order/auftrag.h"
#include "gui/articlechoice/articlecatalogue.h"
#include "gui/articlechoice/artikelbrowsermodel.h"
#include "gui/articlechoice/fraartikelbrowser.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Holds a browser over the shared catalogue together with an order and a counter of change
// notices. A test first calls SetAuftrag, directly or through SetLinie, since that names the order
// and the groups whose articles are listed.
class FraArtikelBrowserTest : public testing::Test
{
protected:
    FraArtikelBrowserTest()
    {
        m_browser.SetKatalog(m_katalog);
        // Registered after the catalogue is set, so the counter does not include anything that
        // SetKatalog may report.
        m_browser.SetOnArtikelChanged([this] { ++m_changes; });
    }

    // The line is put into the order before the order goes to the browser, so that the list is
    // built for that line. The id must exist in the catalogue, because the result of the lookup is
    // dereferenced unchecked.
    void SetLinie(const char* id, const QStringList& filter = {})
    {
        m_auftrag.SetProduktLinie(*m_katalog->FindProduktLinie(QString::fromLatin1(id)));
        m_browser.SetAuftrag(&m_auftrag, filter);
    }

    std::shared_ptr<const TArtikelKatalog> m_katalog = test::ArticleChoiceCatalogue();
    // Declared before the browser, which is given its address, so the order is destroyed after the
    // browser.
    TAuftrag m_auftrag;
    TFraArtikelBrowser m_browser;
    int m_changes = 0;
};

TEST_F(FraArtikelBrowserTest, PickingAHeaderClearsTheChoiceAndStillTellsOfTheChange)
{
    m_browser.SetAuftrag(&m_auftrag);
    ASSERT_TRUE(m_browser.SelectArtikel(QStringLiteral("P1")));
    // Discards the notices from choosing P1, so that what is counted below comes from the header
    // alone.
    m_changes = 0;
    m_browser.Combo().setCurrentIndex(m_browser.Model().FindRow(QStringLiteral("ARTGRP2")));
    // The box goes from the header's row on to no row at all, yet this must be told as a single
    // change. GetArtikel then gives an empty article and not a null pointer.
    EXPECT_EQ(m_browser.Combo().currentIndex(), -1);
    EXPECT_TRUE(m_browser.ArtikelNr().isEmpty());
    EXPECT_TRUE(m_browser.GetArtikel()->IsEmpty());
    EXPECT_EQ(m_changes, 1);
}

TEST_F(FraArtikelBrowserTest, ChoosingAListedArticleGivesTheCatalogueArticle)
{
    m_browser.SetAuftrag(&m_auftrag);
    m_browser.Combo().setCurrentIndex(m_browser.Model().FindRow(QStringLiteral("N1")));
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(m_browser.GetArtikel()->Name(), QStringLiteral("Abzug 13x18"));
    EXPECT_EQ(m_browser.Combo().currentText(), QStringLiteral("Abzug 13x18"));
}

TEST_F(FraArtikelBrowserTest, AnUnlistedNumberIsRefusedAndLeavesNothingChosen)
{
    SetLinie("A");
    ASSERT_TRUE(m_browser.SelectArtikel(QStringLiteral("P1")));
    // B1 belongs to line B and is not listed for line A. The refused call also drops P1, which was
    // chosen before.
    EXPECT_FALSE(m_browser.SelectArtikel(QStringLiteral("B1")));
    EXPECT_TRUE(m_browser.ArtikelNr().isEmpty());
    // The header is a row of the model under this number, but it is no article and is refused as
    // well.
    EXPECT_FALSE(m_browser.SelectArtikel(QStringLiteral("ARTGRP2")));
    EXPECT_TRUE(m_browser.ArtikelNr().isEmpty());
}

TEST_F(FraArtikelBrowserTest, ALongArticleNumberIsChosenWhole)
{
    m_browser.SetAuftrag(&m_auftrag);
    ASSERT_TRUE(m_browser.SelectArtikel(QStringLiteral("POSTER-2030-GLANZ-XXL")));
    EXPECT_EQ(m_browser.GetArtikel()->Number(), QStringLiteral("POSTER-2030-GLANZ-XXL"));
    const QModelIndex price =
        m_browser.Model().index(m_browser.Combo().currentIndex(), TArtikelBrowserModel::ColPreis);
    // The catalogue's 1234,5 is shown with a dot for the thousands and two decimals.
    EXPECT_EQ(price.data().toString(), QStringLiteral("1.234,50"));
}

// The order's line and the admitted groups, then the number expected to be chosen and the text
// expected in the read-only box. An empty `chosen` means that nothing is selected.
struct DefaultCase
{
    const char* linie;
    QStringList filter;
    const char* chosen;
    const char* shown;
};

class FraArtikelBrowserDefaultTest : public FraArtikelBrowserTest,
                                     public testing::WithParamInterface<DefaultCase>
{
};

TEST_P(FraArtikelBrowserDefaultTest, TakesTheLinesThenTheCataloguesDefault)
{
    const DefaultCase& c = GetParam();
    if (*c.linie)
        SetLinie(c.linie, c.filter);
    else
        m_browser.SetAuftrag(&m_auftrag, c.filter);
    m_browser.SelectDefaultArtikel();
    EXPECT_EQ(m_browser.ArtikelNr(), QString::fromLatin1(c.chosen));
    EXPECT_EQ(m_browser.ReadOnlyEdit().text(), QString::fromUtf8(c.shown));
}

// For line A with group 2, the default P2 lies in group 10, so P1 as the first article of group 2
// is taken. For line B with group 10, the default B1 lies in group 2, and the first article of
// group 10 is P2, which belongs to line A. Nothing is chosen then, although the long poster is
// listed, but the read-only box still shows the name of P2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FraArtikelBrowserDefaultTest,
    testing::Values(
        // The line's default article.
        DefaultCase{"A", {}, "P2", "Poster 20x30"},
        // No line: the catalogue's default.
        DefaultCase{"", {}, "N1", "Abzug 13x18"},
        // The default's group is not allowed: the first article of an allowed group.
        DefaultCase{"A", {"2"}, "P1", "Abzug 10x15"},
        // The default of line B is not in an allowed group, and the first allowed article is not listed.
        DefaultCase{"B", {"10"}, "", "Poster 20x30"}));

TEST_F(FraArtikelBrowserTest, WithoutAChoiceTheCallersMessageWarnsAndAborts)
{
    test::ScriptedPrompter prompter;
    m_browser.SetAuftrag(&m_auftrag);
    // The text is the caller's and must reach the prompter unchanged, as a warning, before the
    // abort.
    EXPECT_THROW(m_browser.ValidateArtikel(QStringLiteral("Bitte wählen Sie den gewünschten Artikel aus.")),
                 SilentAbort);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, IPrompter::Kind::Warning);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Bitte wählen Sie den gewünschten Artikel aus."));
    m_browser.SelectArtikel(QStringLiteral("P1"));
    // With an article chosen the message is not used, so its content does not matter here.
    EXPECT_NO_THROW(m_browser.ValidateArtikel(QStringLiteral("x")));
}

TEST_F(FraArtikelBrowserTest, ReadOnlyShowsTheNameInAPlainBox)
{
    m_browser.SetAuftrag(&m_auftrag);
    m_browser.SelectArtikel(QStringLiteral("P2"));
    m_browser.SetReadOnly(true);
    EXPECT_TRUE(m_browser.IsReadOnly());
    // The browser is never shown in this test, so isVisible would be false for both boxes.
    // isHidden tells which of them was hidden explicitly.
    EXPECT_TRUE(m_browser.Combo().isHidden());
    EXPECT_FALSE(m_browser.ReadOnlyEdit().isHidden());
    EXPECT_TRUE(m_browser.ReadOnlyEdit().isReadOnly());
    EXPECT_EQ(m_browser.ReadOnlyEdit().text(), QStringLiteral("Poster 20x30"));
    // Switching back must restore the box with the list, so the two are exchanged in both
    // directions.
    m_browser.SetReadOnly(false);
    EXPECT_FALSE(m_browser.Combo().isHidden());
    EXPECT_TRUE(m_browser.ReadOnlyEdit().isHidden());
}

TEST_F(FraArtikelBrowserTest, HeaderRowsAreBoldBlackOnYellow)
{
    m_browser.SetAuftrag(&m_auftrag);
    const QModelIndex header = m_browser.Model().index(m_browser.Model().FindRow(QStringLiteral("ARTGRP10")),
                                                       TArtikelBrowserModel::ColBezeichnung);
    EXPECT_TRUE(header.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(header.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 204, 34));
    EXPECT_EQ(header.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    const QModelIndex article = m_browser.Model().index(m_browser.Model().FindRow(QStringLiteral("P2")),
                                                        TArtikelBrowserModel::ColBezeichnung);
    // An article row gives no background of its own, which leaves the colour to the view.
    EXPECT_FALSE(article.data(Qt::BackgroundRole).isValid());
}

} // namespace
} // namespace kvr
