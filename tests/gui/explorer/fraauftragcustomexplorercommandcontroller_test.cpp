/*
 * Tests both directions of the explorer's skin commands. Clicks go in through CommandClick, which
 * picks a handler by command name and wraps what the handler throws. States go out through
 * UpdateCommandStates, which pushes button texts and check marks to a registered frame. The fake
 * frame stores what it receives per command, so the tests compare its maps with the settings that
 * were passed in.
 */
#include "gui/explorer/fraauftragcustomexplorercommandcontroller.h"

#include <gtest/gtest.h>

#include <QMap>

#include "gui/skincommands/commandtarget.h"
#include "system/exception.h"

namespace kvr {
namespace {

/// A frame that keeps the last state the dispatcher set per command.
class StateFrame : public ICommandTarget
{
public:
    void AddCommandDispatcher(TFraCommandDispatcher&) override {}
    void RemoveCommandDispatcher(TFraCommandDispatcher&) override {}
    void SetSkinCommandState(const QString& name, const QStringList&, const QString& customId,
                             TSkinCommandState state) override
    {
        // The key is the name exactly as the controller sends it, so lookups in the tests need the
        // same spelling. A later state replaces the earlier one, which lets a second update be
        // checked on the same frame.
        custom[name] = customId;
        states[name] = state;
    }
    TSkinCommandState GetSkinCommandState(const QString& name, const QStringList&) const override
    {
        return states.value(name, csNormal);
    }
    std::vector<const TSkinCommand*> GetSkinCommands(const QString&) const override { return {}; }

    QMap<QString, QString> custom;
    QMap<QString, TSkinCommandState> states;
};

TEST(ExplorerCommandControllerTest, EachCommandReachesItsHandlerIgnoringLetterCase)
{
    TFraAuftragCustomExplorerCommandController controller;
    StateFrame frame;
    QStringList calls;
    // Each handler made here keeps its own name but shares the calls list by reference, so the
    // list shows which handlers ran and in what order.
    const auto record = [&calls](const char* name) {
        return [&calls, name](TFraCommandDispatcher&) { calls << QString::fromLatin1(name); };
    };
    controller.OnSortByFilename = record("name");
    controller.OnSortByFiledate = record("date");
    controller.OnSortByExifCaptureDate = record("exif");
    controller.OnDisplayDetails = record("details");
    controller.OnDisplayThumbsSmall = record("small");
    controller.OnDisplayThumbsMedium = record("medium");
    controller.OnDisplayThumbsLarge = record("large");
    // Eight commands are clicked but seven names are expected: lstFiles.other has no handler and
    // is passed over without an error. The all-upper and all-lower spellings still reach date and
    // small.
    for (const char* command :
         {"lstFiles.sortByFilename", "LSTFILES.SORTBYFILEDATE", "lstFiles.sortByExifCaptureDate",
          "lstFiles.displayDetails", "lstfiles.displaythumbssmall", "lstFiles.displayThumbsMedium",
          "lstFiles.displayThumbsLarge", "lstFiles.other"})
        controller.CommandClick(frame, QString::fromLatin1(command), {});
    EXPECT_EQ(calls, (QStringList{"name", "date", "exif", "details", "small", "medium", "large"}));
}

TEST(ExplorerCommandControllerTest, AFailingHandlerComesBackWithTheCommandAsContext)
{
    TFraAuftragCustomExplorerCommandController controller;
    StateFrame frame;
    controller.OnDisplayDetails = [](TFraCommandDispatcher&) { throw Exception(QStringLiteral("kaputt")); };
    try {
        controller.CommandClick(frame, QStringLiteral("lstFiles.displayDetails"), {});
        FAIL() << "no error";
    } catch (const ApplicationException& e) {
        // The handler's exception does not come out as it was thrown. The caller gets an
        // ApplicationException whose message names the method and the command, and the original
        // text moves to the front of its context.
        EXPECT_EQ(e.Message(),
                  QStringLiteral(
                      "TFraAuftragCustomExplorerCommandController.CommandClick: lstFiles.displayDetails"));
        ASSERT_FALSE(e.Context().empty());
        EXPECT_EQ(e.Context().front().text, QStringLiteral("kaputt"));
    }
}

TEST(ExplorerCommandControllerTest, SortButtonsShowDirectionAndActivityAndTheDisplayIsChecked)
{
    TFraAuftragCustomExplorerCommandController controller;
    StateFrame frame;
    controller.RegisterTask(frame);
    TPluginsUserSettingsExplorer settings;
    settings.Sorting = TExplorerSorting::FileDate;
    settings.SortDirection = TExplorerSortDirection::Descending;
    settings.Display = TExplorerDisplay::ThumbsLarge;
    // The active sort takes its direction from the settings, the other two take theirs from the
    // list, ordered name, date, capture date. Date is Descending in the settings but Ascending in
    // the list, and its button shows descendingActive.
    controller.UpdateCommandStates(settings,
                                   {TExplorerSortDirection::Descending, TExplorerSortDirection::Ascending,
                                    TExplorerSortDirection::Ascending});
    EXPECT_EQ(frame.custom.value("lstFiles.sortByFilename"), QStringLiteral("descendingInactive"));
    EXPECT_EQ(frame.custom.value("lstFiles.sortByFiledate"), QStringLiteral("descendingActive"));
    EXPECT_EQ(frame.custom.value("lstFiles.sortByExifCaptureDate"), QStringLiteral("ascendingInactive"));
    EXPECT_EQ(frame.states.value("lstFiles.sortByFiledate"), csCustom);
    EXPECT_EQ(frame.states.value("lstFiles.displayThumbsLarge"), csChecked);
    for (const char* other :
         {"lstFiles.displayThumbsSmall", "lstFiles.displayThumbsMedium", "lstFiles.displayDetails"})
        EXPECT_EQ(frame.states.value(other), csNormal) << other;

    settings.Sorting = TExplorerSorting::FileName;
    settings.SortDirection = TExplorerSortDirection::Ascending;
    settings.Display = TExplorerDisplay::Details;
    // The second update must also undo the first. Date loses its active mark and now follows the
    // list, name follows the settings although the list says Descending, and the large thumbnails
    // go back to csNormal.
    controller.UpdateCommandStates(settings,
                                   {TExplorerSortDirection::Descending, TExplorerSortDirection::Descending,
                                    TExplorerSortDirection::Ascending});
    EXPECT_EQ(frame.custom.value("lstFiles.sortByFilename"), QStringLiteral("ascendingActive"));
    EXPECT_EQ(frame.custom.value("lstFiles.sortByFiledate"), QStringLiteral("descendingInactive"));
    EXPECT_EQ(frame.states.value("lstFiles.displayDetails"), csChecked);
    EXPECT_EQ(frame.states.value("lstFiles.displayThumbsLarge"), csNormal);
    // The frame is declared after the controller and destroyed before it, so it is taken off the
    // controller while it still exists.
    controller.UnregisterTask(frame);
}

} // namespace
} // namespace kvr
