#pragma once

// The skin commands of the file selection's file list.

#include <array>

#include <QString>

#include "gui/skincommands/fracommanddispatcher.h"
#include "settings/plugins/pluginsusersettingsexplorer.h"

namespace kvr {

/// Turns the skin commands "lstFiles.sortBy..." and "lstFiles.display..." into the step's actions
/// and shows the sort order and display in the command buttons: a sort button's custom state is
/// "ascending" or "descending" followed by "Active" or "Inactive", the current display's button is checked.
class TFraAuftragCustomExplorerCommandController : public TFraCommandDispatcher
{
public:
    QString ClassName() const override
    {
        return QStringLiteral("TFraAuftragCustomExplorerCommandController");
    }

    /// Offers the command to the seven handlers in turn; an error comes back as an application error
    /// "TFraAuftragCustomExplorerCommandController.CommandClick: <name>".
    void CommandClick(ICommandTarget& sender, const QString& name, const QStringList& parameters) override;

    /// The sort buttons' states from the settings (the active order) and the directions the file list
    /// remembers for the other orders; the display buttons' check marks.
    void UpdateCommandStates(const TPluginsUserSettingsExplorer& settings,
                             const std::array<TExplorerSortDirection, 3>& remembered);

    /// The custom state of a sort button.
    static QString SortStateText(TExplorerSortDirection direction, bool active);
    /// The command of a sort order and of a display.
    static QString SortCommand(TExplorerSorting sorting);
    static QString DisplayCommand(TExplorerDisplay display);

    NotifyHandler OnSortByFilename;
    NotifyHandler OnSortByFiledate;
    NotifyHandler OnSortByExifCaptureDate;
    NotifyHandler OnDisplayDetails;
    NotifyHandler OnDisplayThumbsSmall;
    NotifyHandler OnDisplayThumbsMedium;
    NotifyHandler OnDisplayThumbsLarge;
};

} // namespace kvr
