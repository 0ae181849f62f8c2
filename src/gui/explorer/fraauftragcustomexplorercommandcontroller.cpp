/*
 * Links the sort and display commands of the file list to their handlers and reflects the current
 * settings back into the buttons. SortCommand and DisplayCommand supply the command names for both
 * directions, so a click and a state update for the same order or display use the same text.
 * CommandClick goes from name to handler; UpdateCommandStates goes from settings to button states.
 */
#include "gui/explorer/fraauftragcustomexplorercommandcontroller.h"

#include "system/exception.h"

namespace kvr {

void TFraAuftragCustomExplorerCommandController::CommandClick(ICommandTarget&, const QString& name,
                                                              const QStringList&)
{
    // Covers the handlers as well as the dispatching, so a failure inside an action is wrapped
    // with the command's name and keeps the first error as its cause.
    try {
        DispatchCommand(name, SortCommand(TExplorerSorting::FileName), OnSortByFilename);
        DispatchCommand(name, SortCommand(TExplorerSorting::FileDate), OnSortByFiledate);
        DispatchCommand(name, SortCommand(TExplorerSorting::ExifCaptureDate), OnSortByExifCaptureDate);
        DispatchCommand(name, DisplayCommand(TExplorerDisplay::Details), OnDisplayDetails);
        DispatchCommand(name, DisplayCommand(TExplorerDisplay::ThumbsSmall), OnDisplayThumbsSmall);
        DispatchCommand(name, DisplayCommand(TExplorerDisplay::ThumbsMedium), OnDisplayThumbsMedium);
        DispatchCommand(name, DisplayCommand(TExplorerDisplay::ThumbsLarge), OnDisplayThumbsLarge);
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("%1.CommandClick: %2").arg(ClassName(), name), e);
    }
}

void TFraAuftragCustomExplorerCommandController::UpdateCommandStates(
    const TPluginsUserSettingsExplorer& settings, const std::array<TExplorerSortDirection, 3>& remembered)
{
    for (const TExplorerSorting sorting :
         {TExplorerSorting::FileName, TExplorerSorting::FileDate, TExplorerSorting::ExifCaptureDate}) {
        const bool active = sorting == settings.Sorting;
        // The enum value is the index into the array of three, so the values of the three sort
        // orders must stay within 0 to 2 and match the order in which the caller fills it. The
        // active order takes its direction from the settings, not from the remembered one.
        const TExplorerSortDirection direction =
            active ? settings.SortDirection : remembered[static_cast<size_t>(sorting)];
        SetCommandCustomState(SortCommand(sorting), SortStateText(direction, active));
    }
    for (const TExplorerDisplay display : {TExplorerDisplay::Details, TExplorerDisplay::ThumbsSmall,
                                           TExplorerDisplay::ThumbsMedium, TExplorerDisplay::ThumbsLarge})
        SetCommandChecked(DisplayCommand(display), display == settings.Display);
}

// The two parts are joined without a separator: a descending current order gives
// "descendingActive", an ascending order not in use gives "ascendingInactive".
QString TFraAuftragCustomExplorerCommandController::SortStateText(TExplorerSortDirection direction,
                                                                  bool active)
{
    return (direction == TExplorerSortDirection::Descending ? QStringLiteral("descending")
                                                            : QStringLiteral("ascending")) +
           (active ? QStringLiteral("Active") : QStringLiteral("Inactive"));
}

QString TFraAuftragCustomExplorerCommandController::SortCommand(TExplorerSorting sorting)
{
    // FileName leaves the switch and shares the final return, which also gives any value outside
    // the enum a valid command. DisplayCommand does the same with Details.
    switch (sorting) {
    case TExplorerSorting::FileDate:
        return QStringLiteral("lstFiles.sortByFiledate");
    case TExplorerSorting::ExifCaptureDate:
        return QStringLiteral("lstFiles.sortByExifCaptureDate");
    case TExplorerSorting::FileName:
        break;
    }
    return QStringLiteral("lstFiles.sortByFilename");
}

QString TFraAuftragCustomExplorerCommandController::DisplayCommand(TExplorerDisplay display)
{
    switch (display) {
    case TExplorerDisplay::ThumbsSmall:
        return QStringLiteral("lstFiles.displayThumbsSmall");
    case TExplorerDisplay::ThumbsMedium:
        return QStringLiteral("lstFiles.displayThumbsMedium");
    case TExplorerDisplay::ThumbsLarge:
        return QStringLiteral("lstFiles.displayThumbsLarge");
    case TExplorerDisplay::Details:
        break;
    }
    return QStringLiteral("lstFiles.displayDetails");
}

} // namespace kvr
