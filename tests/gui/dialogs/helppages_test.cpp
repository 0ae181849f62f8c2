// The help pages: the table of topics, the rules that find a page, and the authored pages themselves.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gui/dialogs/helppages.h"

namespace kvr {
namespace {

TEST(HelpPagesTest, EveryTopicHasItsNameAndPageAndEveryPageIsAuthoredWithWorkingLinks)
{
    // The rows stand in the order of THelpContext, because the loop turns the row's position into
    // the topic. A new topic needs its row at the same position as in the enum.
    const std::pair<const char*, const char*> table[] = {
        {"hcIndex", "default.htm"},
        {"hcConfig", "einstellungen.htm"},
        {"hcAgb", "agb.htm"},
        {"hcDrives", "datentraeger.htm"},
        {"hcAuftragNew", "anschrift.htm"},
        {"hcAuftragWarenkorb", "warenkorb.htm"},
        {"hcAuftragCustom", "detail.htm"},
        {"hcEditImage", "bildbearbeiten.htm"},
        {"hcAuftragGesamt", "komplett.htm"},
        {"hcAuftragUebersicht", "uebersicht.htm"},
        {"hcBildZuschnitt", "zuschnitt.htm"},
        {"hcAuftragFinishBurnCd", "cdbrennen.htm"},
        {"hcArtikelnummer", "artikel.htm"},
        {"hcOfflineMode", "offline.htm"},
        {"hcSupport", "support.htm"},
    };
    // Stops the test when a topic was added without a row, before the positions are used as
    // ordinals.
    ASSERT_EQ(std::size(table), static_cast<std::size_t>(THelpPages::Count));
    // The pages are read from the source tree, so the authored files are checked and not an
    // installed copy.
    const QDir pages(QStringLiteral(KVR_SOURCE_DIR "/data/hilfe"));
    int ordinal = 0;
    for (const auto& [name, file] : table) {
        SCOPED_TRACE(name);
        const auto context = static_cast<THelpContext>(ordinal++);
        EXPECT_EQ(THelpPages::Name(context), QString::fromLatin1(name));
        EXPECT_EQ(THelpPages::PageFile(context), QString::fromLatin1(file));
        // The name is passed in lower case, so hcindex has to find the same topic as hcIndex.
        EXPECT_EQ(THelpPages::FromName(QString::fromLatin1(name).toLower()), context);

        QFile page(pages.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("lang=\"de\"")));
        // Group 1 is the text between the quotes. Each target is looked up as a file relative to
        // the help folder, so a page with a web address or a fragment such as agb.htm#teil would
        // fail here.
        const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(pages.exists(target)) << target.toStdString();
        }
    }
    // An unknown name must give an empty result, which stays distinct from hcIndex with its
    // ordinal 0.
    EXPECT_FALSE(THelpPages::FromName(QStringLiteral("hcUnbekannt")));
}

TEST(HelpPagesTest, FindsThePageAndNamesWhatIsMissing)
{
    const QString program = QStringLiteral("/opt/Kalvaro");
    // Three cases of the last argument: empty takes the topic's own page, a bare file name is
    // placed in the hilfe folder, and an absolute path is kept as it is.
    EXPECT_EQ(THelpPages::ResolvePath(program, THelpContext::hcConfig, QString()),
              QStringLiteral("/opt/Kalvaro/hilfe/einstellungen.htm"));
    EXPECT_EQ(THelpPages::ResolvePath(program, THelpContext::hcArtikelnummer, QStringLiteral("a123.htm")),
              QStringLiteral("/opt/Kalvaro/hilfe/a123.htm"));
    EXPECT_EQ(
        THelpPages::ResolvePath(program, THelpContext::hcArtikelnummer, QStringLiteral("/srv/artikel/a.htm")),
        QStringLiteral("/srv/artikel/a.htm"));
    EXPECT_EQ(THelpPages::MissingPageMessage(THelpContext::hcArtikelnummer),
              QStringLiteral("Für den gewählten Artikel konnten keine Detailinformationen gefunden werden."));
    EXPECT_EQ(
        THelpPages::MissingPageMessage(THelpContext::hcIndex),
        QStringLiteral("Die Hilfedatei zu diesem Thema wurde nicht gefunden. Bitte installieren Sie die "
                       "Anwendung neu."));
    // The two program folders differ in case and in the closing slash, yet the page still counts
    // as lying below the folder. What remains, /hilfe/default.htm, is put behind another /hilfe,
    // hence the doubled part.
    EXPECT_EQ(THelpPages::ExternalUrlPath(
                  QStringLiteral("/opt/kalvaro/"),
                  THelpPages::ResolvePath(QStringLiteral("/opt/KALVARO"), THelpContext::hcIndex, QString())),
              QStringLiteral("/hilfe/hilfe/default.htm"));
}

TEST(HelpPagesTest, OnlyPagesInsideTheHelpFolderStayInTheWindowAndOnlyWebAndMailLinksLeave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("hilfe"))));
    // Both files really exist, so geheim.txt can be refused only for lying outside the folder. The
    // page fehlt.htm is the reverse case: inside the folder, but not there.
    for (const char* name : {"hilfe/a.htm", "geheim.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The closing slash is needed because the file names are appended directly.
    const QString help = dir.filePath(QStringLiteral("hilfe/"));
    using K = THelpPages::LinkKind;
    // A fragment does not change the kind of a local page, and a scheme in capitals counts like
    // one in small letters. Schemes other than web and mail, here ftp and javascript, are refused.
    const std::pair<QUrl, K> cases[] = {
        {QUrl::fromLocalFile(help + QStringLiteral("a.htm")), K::Local},
        {QUrl::fromLocalFile(help + QStringLiteral("a.htm")).resolved(QUrl(QStringLiteral("#teil"))),
         K::Local},
        {QUrl::fromLocalFile(help + QStringLiteral("../geheim.txt")), K::Refused},
        {QUrl::fromLocalFile(help + QStringLiteral("fehlt.htm")), K::Refused},
        {QUrl(QStringLiteral("https://labor.example/")), K::External},
        {QUrl(QStringLiteral("HTTP://labor.example/")), K::External},
        {QUrl(QStringLiteral("mailto:support@labor.example")), K::External},
        {QUrl(QStringLiteral("ftp://labor.example/")), K::Refused},
        {QUrl(QStringLiteral("javascript:alert(1)")), K::Refused},
    };
    for (const auto& [url, kind] : cases)
        EXPECT_EQ(THelpPages::ClassifyLink(url, help), kind) << url.toString().toStdString();
}

} // namespace
} // namespace kvr
