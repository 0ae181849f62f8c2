// The error report's contents: message, picture, details offer and text, and the self-sizing bounds.
#include <stdexcept>

#include <gtest/gtest.h>

#include "gui/dialogs/exceptionreport.h"
#include "system/exception.h"

namespace kvr {
namespace {

TEST(ExceptionReportTest, DetailsAreOfferedForContextOrAGivenMessageAndEndWithTheLogsLastLines)
{
    // Has both a context and a cause. The context is what the user sees, and the cause appears
    // only in the details.
    const ApplicationException wrapped(QStringLiteral("TAuftragSender.Execute"),
                                       std::runtime_error("Verbindung abgebrochen"));
    const std::runtime_error plain("Datei fehlt");
    struct Case
    {
        // A reference, because a copy held as std::exception would lose the derived type and with
        // it the context.
        const std::exception& error;
        QString message;
        QString shown;
        bool detailsEnabled;
    };
    // An empty message lets the error speak for itself. In the last row the given message hides
    // the error's own text, so details are offered although the error has no context.
    const Case cases[] = {
        {wrapped, QString(), QStringLiteral("TAuftragSender.Execute"), true},
        {plain, QString(), QStringLiteral("Datei fehlt"), false},
        {plain, QStringLiteral("Der Auftrag wurde nicht gesendet."),
         QStringLiteral("Der Auftrag wurde nicht gesendet."), true},
    };
    // Thirty lines with Windows line ends. The details are expected to use plain line feeds and to
    // drop the one at the end.
    QString log;
    for (int i = 1; i <= 30; ++i)
        log += QStringLiteral("line %1\r\n").arg(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const auto report = TExceptionReport::ForException(TExceptionKind::Error, c.message, c.error, log);
        EXPECT_EQ(report.Message(), c.shown);
        EXPECT_EQ(report.DetailsEnabled(), c.detailsEnabled);
        EXPECT_TRUE(report.Details().startsWith(ExceptionDump(c.error).join('\n')));
        EXPECT_TRUE(report.Details().endsWith(QStringLiteral("line 29\nline 30")));
        EXPECT_FALSE(report.Details().contains(QStringLiteral("line 10\n")));
        // The clipboard text starts with the message shown, followed by a blank line.
        EXPECT_TRUE(report.ClipboardText().startsWith(c.shown + QStringLiteral("\n\n")));
    }
    const auto report = TExceptionReport::ForException(TExceptionKind::Error, QString(), wrapped, log);
    EXPECT_TRUE(report.Details().contains(QStringLiteral("Verbindung abgebrochen")));
}

TEST(ExceptionReportTest, AMessageReportOffersDetailsOnlyWithTextAndOnlyAWarningShowsTheWarningPicture)
{
    // With no details text there is nothing to open, so the offer is off even for an error.
    EXPECT_FALSE(
        TExceptionReport::ForMessage(TExceptionKind::Error, QString(), QStringLiteral("x")).DetailsEnabled());
    const auto report = TExceptionReport::ForMessage(TExceptionKind::Warning, QStringLiteral("a\r\nb"),
                                                     QStringLiteral("Gutschein ungültig"));
    EXPECT_TRUE(report.DetailsEnabled());
    EXPECT_EQ(report.Details(), QStringLiteral("a\nb"));
    EXPECT_EQ(report.Message(), QStringLiteral("Gutschein ungültig"));

    const std::pair<TExceptionKind, bool> kinds[] = {{TExceptionKind::Error, false},
                                                     {TExceptionKind::Warning, true},
                                                     {TExceptionKind::Information, false}};
    // Information shares the non-warning picture with Error.
    for (const auto& [kind, warning] : kinds)
        EXPECT_EQ(TExceptionReport::ForMessage(kind, QString(), QString()).ShowsWarningPicture(), warning);
}

TEST(ExceptionReportTest, AutoSizeGrowsToAtMostEightyBySeventyPercentOfTheScreenAndCentres)
{
    const QSize form(480, 200);
    const QSize screen(1000, 800);
    // The wanted 300 x 100 fits into the form, so there are no new bounds and the form keeps its
    // size.
    EXPECT_FALSE(TExceptionReport::AutoSizeBounds(form, QSize(300, 100), screen));
    // The width stops at 80% of 1000 = 800 and the height stays at the form's 200. Centring gives
    // x = (1000 - 800) / 2 = 100 and y = (800 - 200) / 2 = 300.
    EXPECT_EQ(TExceptionReport::AutoSizeBounds(form, QSize(5000, 100), screen), QRect(100, 300, 800, 200));
    // A width of 600 is within the limit and is taken as it is. The height stops at 70% of 800 =
    // 560, which puts the corner at 200, 120.
    EXPECT_EQ(TExceptionReport::AutoSizeBounds(form, QSize(600, 5000), screen), QRect(200, 120, 600, 560));
}

} // namespace
} // namespace kvr
