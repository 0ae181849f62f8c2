// The help window on the staged help pages: a page loads, its links stay inside, leave through the
// opener or are refused, and a missing page tells why.
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "gui/dialogs/frmhelp.h"
#include "gui/skin/urlopener.h"
#include "support/recordingurlopener.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

using RecordingOpener = test::RecordingUrlOpener;

// The steps build on each other: the relative link is followed from the page that LoadHelpFile
// opened, and the refused links are judged by that page staying in place.
TEST(FrmHelpTest, LoadsAPageAndFollowsOnlyTheLinksItMay)
{
    // Captured from the start, because both the loading line and the refusals are read back from
    // this log.
    test::ScopedLog log;
    RecordingOpener opener;
    TFrmHelp help(QStringLiteral(KVR_PROGRAM_DIR), opener);
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Hilfe"));
    const QString index =
        THelpPages::ResolvePath(QStringLiteral(KVR_PROGRAM_DIR), THelpContext::hcIndex, QString());
    ASSERT_TRUE(help.LoadHelpFile(index, THelpContext::hcIndex));
    EXPECT_TRUE(help.Browser().toPlainText().contains(QStringLiteral("Hilfe zu Kalvaro")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Loading help ") + index));

    help.FollowLink(QUrl(QStringLiteral("warenkorb.htm")));
    EXPECT_TRUE(help.Browser().source().path().endsWith(QStringLiteral("/hilfe/warenkorb.htm")));
    EXPECT_TRUE(help.Browser().toPlainText().contains(QStringLiteral("Warenkorb")));

    // Two ways out of the help folder: a relative path that climbs up and an absolute file
    // address. Each must leave warenkorb.htm showing and write one refusal line, which gives the
    // count of 2 below.
    help.FollowLink(QUrl(QStringLiteral("../kvr.ini")));
    help.FollowLink(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(help.Browser().source().path().endsWith(QStringLiteral("/hilfe/warenkorb.htm")));
    help.FollowLink(QUrl(QStringLiteral("https://labor.example/preise")));
    // Comparing the whole list also proves that neither the local page nor the two refused links
    // reached the opener.
    EXPECT_EQ(opener.opened, QStringList{QStringLiteral("https://labor.example/preise")});
    EXPECT_EQ(log.Text().count(QStringLiteral("Help link refused")), 2);
}

TEST(FrmHelpTest, AMissingArticlePageGivesTheArticleMessage)
{
    test::ScriptedPrompter prompter;
    RecordingOpener opener;
    TFrmHelp help(QStringLiteral(KVR_PROGRAM_DIR), opener);
    // The article topic has its own wording, unlike hcIndex, so the message also shows that the
    // topic was passed on.
    EXPECT_EQ(help.ShowHelp(THelpContext::hcArtikelnummer, QStringLiteral("fehlt.htm")), QDialog::Rejected);
    EXPECT_EQ(prompter.Texts(), QStringList{THelpPages::MissingPageMessage(THelpContext::hcArtikelnummer)});
}

} // namespace
} // namespace kvr
