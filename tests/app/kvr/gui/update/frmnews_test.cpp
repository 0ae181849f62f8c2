// The news: in the program's own window, fetched from the lab simulator, or in the user's browser.
#include <QDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "app/kvr/gui/update/frmnews.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/recordingurlopener.h"
#include "support/skinclick.h"

namespace kvr {
namespace {

// Checks the two ways of showing the news. ShowNews(false) loads the page from the lab simulator
// into the program's window, so the test waits for the end of loading and then reads the request
// the simulator recorded. ShowNews(true) only hands an address to the recording opener, so window
// and simulator must stay untouched.
class FrmNewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        // The plus sign in the mail address is there to test the escaping: the query has to carry
        // it as %2B, since a bare plus in a query is commonly read as a space.
        m_home = std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()},
                                                            QStringLiteral("anna+news@example.com"));
    }
    void TearDown() override { m_home.reset(); }

    LabSimFixture m_lab;
    std::unique_ptr<test::LabApplicationHome> m_home;
};

TEST_F(FrmNewsTest, TheWindowShowsTheLabsNewsPageAskedForWithModeKvr)
{
    test::RecordingUrlOpener opener;
    TFrmNews news(opener);
    news.ShowNews(false);
    EXPECT_TRUE(news.isVisible());
    EXPECT_EQ(QSize(450, 300), news.size());
    // ShowNews returns before the page has arrived. The test stops here on a timeout, because the
    // checks below need the loaded text.
    ASSERT_TRUE(test::WaitUntil([&] { return !news.IsLoading(); }, 50000));
    EXPECT_TRUE(news.Browser().toPlainText().contains(QStringLiteral("Neuigkeiten")))
        << news.Browser().toPlainText().toStdString();
    EXPECT_TRUE(opener.opened.isEmpty());
    const auto requests = m_lab.RequestsFor("news");
    ASSERT_EQ(1, requests.size());
    const QString query = requests[0].value("rawquery").toString();
    EXPECT_TRUE(query.startsWith(QStringLiteral("mail=anna%2Bnews@example.com&version=")))
        << query.toStdString();
    EXPECT_TRUE(query.endsWith(QStringLiteral("&mode=KVR"))) << query.toStdString();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(news.grab().save(screenshots + QStringLiteral("update_news.png")));
}

TEST_F(FrmNewsTest, TheBrowserGetsTheNewsPageWithoutModeKvr)
{
    test::RecordingUrlOpener opener;
    TFrmNews news(opener);
    news.ShowNews(true);
    EXPECT_FALSE(news.isVisible());
    ASSERT_EQ(1, opener.opened.size());
    EXPECT_EQ(TFrmNews::NewsUrl(false), opener.opened[0]);
    EXPECT_TRUE(opener.opened[0].contains(QStringLiteral("?mail=anna%2Bnews@example.com&version=")));
    EXPECT_FALSE(opener.opened[0].contains(QStringLiteral("mode=KVR")));
    // The opener only records the address, so a request arriving here would come from the program
    // itself.
    EXPECT_TRUE(m_lab.RequestsFor("news").isEmpty());
}

} // namespace
} // namespace kvr
