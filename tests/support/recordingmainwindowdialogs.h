/*
 * Each override appends one short text to `calls`, so a test can drive the main window's code and
 * then compare what was asked for, in order. Nothing blocks on a user: setup and order selection
 * answer false at once, and the login answers `loginAccepted`, which a test sets beforehand.
 */
#pragma once

// Main-window dialogs that only note what was asked of them.

#include <QString>
#include <QStringList>

#include "app/kvr/gui/workflow/mainwindowdialogs.h"

namespace kvr::test {

/// Notes every call ("setup 2", "help 7", ...) instead of opening a window.
class RecordingMainWindowDialogs : public IMainWindowDialogs
{
public:
    void ShowAuftragHistorie() override { calls << QStringLiteral("history"); }
    void ShowPreisliste() override { calls << QStringLiteral("prices"); }
    bool ShowSetup(int mode, TAuftrag*) override
    {
        calls << QStringLiteral("setup %1").arg(mode);
        return false;
    }
    void RunOnlineUpdate(bool forced, TAuftrag*) override
    {
        // The bool is formatted as a number: "update 1" when forced, otherwise "update 0".
        calls << QStringLiteral("update %1").arg(forced);
    }
    void BrowseLabPage(const QString& key) override { calls << QStringLiteral("browse ") + key; }
    void ShowLog() override { calls << QStringLiteral("log"); }
    void ShowSupport() override { calls << QStringLiteral("support"); }
    void ShowAbout() override { calls << QStringLiteral("about"); }
    void ShowHelp(int context, const QString& file) override
    {
        // Trimming drops the blank left by an empty `file`, giving "help 7" rather than "help 7 ".
        calls << QStringLiteral("help %1 %2").arg(context).arg(file).trimmed();
    }
    bool SelectFinishedOrder(QString&) override
    {
        calls << QStringLiteral("select order");
        return false;
    }
    bool LoginOmbralink() override
    {
        calls << QStringLiteral("login");
        return loginAccepted;
    }

    QStringList calls;
    bool loginAccepted = false;
};

} // namespace kvr::test
