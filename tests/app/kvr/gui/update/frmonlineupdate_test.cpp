// The online update window against the lab simulator: its rows, the error after a failed connection and
// the retry.
#include <QDir>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/kvr/gui/update/frmonlineupdate.h"
#include "support/labsimfixture.h"
#include "support/onlineupdatefixture.h"
#include "support/skinclick.h"

namespace kvr {
namespace {

using namespace OnlineUpdateTask;

// Runs the update window against the lab simulator, whose faults and served files decide how each
// task ends. The update begins once the window is shown, so files and faults have to be in place
// before that. After a dropped connection the window stays open with an error, and the tests then
// take either the retry or the cancel button. The row states and the window's result tell how far
// the run got.
class FrmOnlineUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home = std::make_unique<test::OnlineUpdateHome>(m_lab);
    }
    void TearDown() override { m_home.reset(); }

    LabSimFixture m_lab;
    std::unique_ptr<test::OnlineUpdateHome> m_home;
};

TEST_F(FrmOnlineUpdateTest, AFailedConnectionShowsTheErrorAndARetryRunsEverythingAgain)
{
    // The served dealer list gets the version 20990101, so that the retry has something to update;
    // the System row, in contrast, ends as up to date.
    m_home->Serve("dealer.xml", test::WithVersion(test::ShippedXml("dealer.xml"), "20990101"));
    m_lab.SetFaults({{"drop", QJsonArray{"version"}}});
    TFrmOnlineUpdate window(Connect | Check | System | Dealers | Articles | Filebase, nullptr, nullptr);
    EXPECT_EQ(QStringLiteral("Online Update"), window.windowTitle());
    window.show();
    ASSERT_TRUE(test::WaitUntil([&] { return window.IsErrorShown(); }, 50000));
    EXPECT_TRUE(window.isVisible());
    // The failed task keeps its Running state, and the tasks behind it have not begun.
    EXPECT_EQ(TOnlineUpdateStatus::Running, window.RowStatus(Connect));
    EXPECT_EQ(TOnlineUpdateStatus::Pending, window.RowStatus(Dealers));
    EXPECT_EQ(QStringLiteral("Händlerliste aktualisieren"), window.RowText(Dealers));
    EXPECT_TRUE(
        window.findChild<QPlainTextEdit*>(QStringLiteral("edtError"))
            ->toPlainText()
            .startsWith(QStringLiteral("Es kann keine Verbindung mit dem Server hergestellt werden.")));
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(window.grab().save(screenshots + QStringLiteral("update_window.png")));

    // The fault has to go before the click, or the second connection would be dropped as well.
    m_lab.ClearFaults();
    window.findChild<QPushButton*>(QStringLiteral("btnRetry"))->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !window.isVisible(); }, 50000));
    EXPECT_EQ(QDialog::Accepted, window.result());
    EXPECT_EQ(TOnlineUpdateStatus::Done, window.RowStatus(Connect));
    EXPECT_EQ(TOnlineUpdateStatus::Done, window.RowStatus(Dealers));
    EXPECT_EQ(TOnlineUpdateStatus::UpToDate, window.RowStatus(System));
    // Connect ended as Done too, yet only the dealers count as a done task here.
    EXPECT_EQ(Dealers, window.DoneTasks());
    // One request from the dropped attempt and one from the retry: the retry starts again at the
    // connection.
    EXPECT_EQ(2, m_lab.RequestsFor("version").size());
}

TEST_F(FrmOnlineUpdateTest, CancelAfterAnErrorClosesTheWindowWithoutOk)
{
    m_lab.SetFaults({{"drop", QJsonArray{"version"}}});
    TFrmOnlineUpdate window(Connect | Check, nullptr, nullptr);
    window.show();
    ASSERT_TRUE(test::WaitUntil([&] { return window.IsErrorShown(); }, 50000));
    window.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QDialog::Rejected, window.result());
}

} // namespace
} // namespace kvr
