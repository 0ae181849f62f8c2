// Saving the in-place editor: the size question per changed article skips or stops before anything of
// that position changes, and a parent's quantity and options reach its pages.
#include <vector>

#include <gtest/gtest.h>

#include "business/cart/istatuswindow.h"
#include "business/catalogue/artikel.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/cart/auftragwarenkorbpositionsavecontroller.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/imagelistview.h"

namespace kvr {
namespace {

/// A popup that writes what it is told into a shared journal.
class JournalStatus : public IStatusWindow
{
public:
    // The journal is kept by reference, so the list must outlive the popup, and the test can still
    // read it once the popup is gone.
    explicit JournalStatus(QStringList& journal) : m_journal(journal) {}
    void SetTitle(const QString& title) override { m_journal << title; }
    void SetStatusText(const QString&) override {}
    void SetProgress(int percent) override { m_journal << QString::number(percent); }
    void Show() override { m_journal << QStringLiteral("show"); }
    void Hide() override { m_journal << QStringLiteral("hide"); }

private:
    QStringList& m_journal;
};

class PositionSaveTest : public testing::Test
{
protected:
    PositionSaveTest()
    {
        // The factory is set for the whole program and captures this fixture, so the destructor
        // replaces it with an empty one before the journal it writes to disappears.
        SetStatusWindowFactory([this] { return std::make_unique<JournalStatus>(m_status); });
        m_artikel->SetNumber(QStringLiteral("2030"));
        m_artikel->SetName(QStringLiteral("Poster 20x30"));
    }
    ~PositionSaveTest() override { SetStatusWindowFactory({}); }

    // Puts a position into the order, and a position without a parent also gets a selected tile.
    // Pages have no tile, so a save has to find them through their parent id.
    TAuftragPositionBild& Add(int positionId = 0, int parentId = 0)
    {
        auto position = std::make_unique<TAuftragPositionBild>();
        position->SetArtikelNr(QStringLiteral("1015"));
        position->SetBezeichnung(QStringLiteral("Foto 10x15"));
        position->SetAnzahl(1);
        position->SetPositionId(positionId);
        position->SetParentId(parentId);
        // The pointer is moved into the order here, so the returned reference is the one to use
        // from now on.
        TAuftragPositionBild& added = m_auftrag.Positionen().Add(std::move(position));
        if (parentId == 0) {
            m_list.AddPosition(std::make_unique<TFraAuftragPosition>(QImage(), &added));
            dynamic_cast<TFraAuftragPosition*>(m_list.Positions().last())->SetSelected(true);
        }
        return added;
    }

    // Runs one save with prepared replies to the size question. The replies are used up from the
    // front, and front() on an empty vector is undefined, so a case must hold at least as many as
    // there are questions.
    void Save(const TAuftragWarenkorbPositionSaveController::TValues& values, std::vector<int> answers)
    {
        TAuftragWarenkorbPositionSaveController controller(
            m_list, m_auftrag,
            [&answers](const TAuftragPositionBild&, const TArtikel&) {
                const int answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            },
            [this](TAuftrag&) { ++m_priceChecks; });
        controller.Execute(values);
    }

    // Declared before the list, so the tiles are destroyed while the positions they point to still
    // exist.
    TAuftrag m_auftrag;
    TImageListView m_list;
    std::shared_ptr<TArtikel> m_artikel = std::make_shared<TArtikel>();
    QStringList m_status;
    int m_priceChecks = 0;
};

struct LoopCase
{
    const char* name;
    // One reply per question: 0 goes on, 1 skips this position, 2 ends the loop. "SecondCancels"
    // needs two replies, because positions three and four are not asked about.
    std::vector<int> answers;
    /// Which of the four positions took the new quantity and article.
    std::vector<bool> saved;
};

class PositionSaveLoop : public PositionSaveTest, public testing::WithParamInterface<LoopCase>
{
};

TEST_P(PositionSaveLoop, SkipLeavesThePositionAndCancelTheRest)
{
    const LoopCase& c = GetParam();
    std::vector<TAuftragPositionBild*> positions;
    for (int i = 0; i < 4; ++i)
        positions.push_back(&Add());
    // All four positions start with article 1015 and quantity 1. The new article is 2030, so the
    // size question comes up for each position the loop reaches.
    Save({5, m_artikel, QStringLiteral("M1")}, c.answers);
    int savedCount = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool saved = c.saved[i];
        savedCount += saved ? 1 : 0;
        EXPECT_EQ(positions[i]->Anzahl(), saved ? 5 : 1);
        EXPECT_EQ(positions[i]->ArtikelNr(), saved ? QStringLiteral("2030") : QStringLiteral("1015"));
        EXPECT_EQ(positions[i]->AuspraegungCodes(), saved ? QStringLiteral("M1") : QString());
    }
    // The price is checked once per saved position: three times for "SecondSkipped" and once for
    // "SecondCancels".
    EXPECT_EQ(m_priceChecks, savedCount);
    EXPECT_EQ(m_status.first(), QStringLiteral("Positionen aktualsieren"));
    // The popup is hidden at the end even when reply 2 leaves the loop early.
    EXPECT_EQ(m_status.last(), QStringLiteral("hide"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionSaveLoop,
                         testing::Values(LoopCase{"AllGoOn", {0, 0, 0, 0}, {true, true, true, true}},
                                         LoopCase{"SecondSkipped", {0, 1, 0, 0}, {true, false, true, true}},
                                         LoopCase{"SecondCancels", {0, 2}, {true, false, false, false}}),
                         [](const testing::TestParamInfo<LoopCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PositionSaveTest, QuantityAndOptionsReachThePagesWithoutTheSizeQuestion)
{
    TAuftragPositionBild& cover = Add(7);
    // Parent id 7 ties both pages to the cover added above.
    TAuftragPositionBild& page1 = Add(0, 7);
    TAuftragPositionBild& page2 = Add(0, 7);
    TAuftragPositionBild& other = Add();
    other.SetPositionId(8);
    // With the number and name the positions already have, the article does not count as changed.
    // The empty list of replies relies on that, since no question may be asked.
    m_artikel->SetNumber(cover.ArtikelNr());
    m_artikel->SetName(cover.Bezeichnung());
    Save({3, m_artikel, QStringLiteral("G1 R2")}, {});
    // Of these three only the cover has a tile, so the values of the pages can have come only
    // through the cover.
    for (const TAuftragPositionBild* p : {&cover, &page1, &page2}) {
        EXPECT_EQ(p->Anzahl(), 3);
        EXPECT_EQ(p->AuspraegungCodes(), QStringLiteral("G1 R2"));
    }
    // Two tiles only: no progress popup.
    EXPECT_TRUE(m_status.isEmpty());
}

} // namespace
} // namespace kvr
