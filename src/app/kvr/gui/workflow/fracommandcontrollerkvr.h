#pragma once

// The program-wide commands of the skins, handed to the main window.

#include "gui/skincommands/fracommanddispatcher.h"

namespace kvr {

/// Maps the program-wide skin commands (new order, import, history, price list, settings, dealer,
/// update, the web pages, log, support, about, help, quit) to handlers the main window sets, and
/// switches those commands in every registered frame.
class TFraCommandControllerKvr : public TFraCommandDispatcher
{
public:
    QString ClassName() const override { return QStringLiteral("TFraCommandControllerKvr"); }

    /// Tests the clicked name against every command; a failing handler is re-raised as
    /// "TFraCommandControllerKvr.CommandClick: <name>", a cancel ends the dispatch quietly.
    void CommandClick(ICommandTarget& sender, const QString& name, const QStringList& parameters) override;

    void SetNewAuftragEnabled(bool enabled)
    {
        SetCommandEnabledByName(QStringLiteral("newAuftrag"), enabled);
    }
    void SetImportAuftragEnabled(bool enabled)
    {
        SetCommandEnabledByName(QStringLiteral("importAuftrag"), enabled);
    }
    void SetShowPreislisteEnabled(bool enabled)
    {
        SetCommandEnabledByName(QStringLiteral("showPreisliste"), enabled);
    }
    void SetShowConfigEnabled(bool enabled)
    {
        SetCommandEnabledByName(QStringLiteral("showConfig"), enabled);
    }
    void SetChangeDealerEnabled(bool enabled)
    {
        SetCommandEnabledByName(QStringLiteral("changeDealer"), enabled);
    }
    void SetUpdateEnabled(bool enabled) { SetCommandEnabledByName(QStringLiteral("update"), enabled); }
    void SetQuitEnabled(bool enabled) { SetCommandEnabledByName(QStringLiteral("quit"), enabled); }
    void SetQuitVisible(bool visible) { SetCommandVisible(QStringLiteral("quit"), {}, visible); }
    void SetCancelActionVisible(bool visible)
    {
        SetCommandVisible(QStringLiteral("cancelAction"), {}, visible);
    }
    /// Shows or hides the `help` buttons whose only parameter is "hcOfflineMode".
    void SetHelpOfflineModeVisible(bool visible)
    {
        SetCommandVisible(QStringLiteral("help"), {QStringLiteral("hcOfflineMode")}, visible);
    }

    /// The first state other than csNormal that a registered frame answers, in registration order.
    TSkinCommandState GetCommandState(const QString& name, const QStringList& parameters) const;
    TSkinCommandState GetCommandStateByName(const QString& name) const { return GetCommandState(name, {}); }
    bool IsNewAuftragEnabled() const
    {
        return GetCommandStateByName(QStringLiteral("newAuftrag")) != csDisabled;
    }

    /// F1 on `frame`: the last `help…` binding with a first parameter other than "hcOfflineMode", else
    /// the plain help.
    void ShowHelp(ICommandTarget& frame);

    // The handlers the main window sets.
    ParameterHandler OnNewAuftrag;
    NotifyHandler OnShowAuftragHistorie;
    ParameterHandler OnImportAuftrag;
    NotifyHandler OnCancelAction;
    NotifyHandler OnShowPreisliste;
    NotifyHandler OnShowConfig;
    NotifyHandler OnChangeDealer;
    NotifyHandler OnUpdate;
    NotifyHandler OnBrowseDownload;
    NotifyHandler OnBrowseNews;
    NotifyHandler OnBrowseHome;
    NotifyHandler OnBrowseFaq;
    NotifyHandler OnShowLog;
    NotifyHandler OnSupport;
    NotifyHandler OnAbout;
    ParameterHandler OnHelp;
    NotifyHandler OnHelpOmbralink;
    NotifyHandler OnQuit;
};

} // namespace kvr
