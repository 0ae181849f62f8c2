#pragma once

// The dialogs the main window opens for the program-wide commands.

#include <QString>

class QWidget;

namespace kvr {

class TAuftrag;

/// The windows behind the program-wide commands, so that the main window can be driven without them.
class IMainWindowDialogs
{
public:
    virtual ~IMainWindowDialogs() = default;

    virtual void ShowAuftragHistorie() = 0;
    virtual void ShowPreisliste() = 0;
    /// The settings: mode 0 all, 1 the dealer only, 2 restricted while an order is registered. True on OK.
    virtual bool ShowSetup(int mode, TAuftrag* auftrag) = 0;
    virtual void RunOnlineUpdate(bool forced, TAuftrag* auftrag) = 0;
    /// A page of the lab on the internet by its key in the system settings (download, homepage, faq,
    /// news, ombralinkhelp).
    virtual void BrowseLabPage(const QString& key) = 0;
    virtual void ShowLog() = 0;
    virtual void ShowSupport() = 0;
    virtual void ShowAbout() = 0;
    /// The help window on the page of `helpContext` (a THelpContext), or on the help file `file`.
    virtual void ShowHelp(int helpContext, const QString& file) = 0;
    /// Lets the user choose a finished order's folder; false when cancelled.
    virtual bool SelectFinishedOrder(QString& folder) = 0;
    /// The partner portal's login of its edition; false when it was not confirmed.
    virtual bool LoginOmbralink() = 0;
};

/// The program's own windows behind the program-wide commands, and the lab's web pages in the browser.
class TMainWindowDialogs : public IMainWindowDialogs
{
public:
    explicit TMainWindowDialogs(QWidget* parent) : m_parent(parent) {}

    void ShowAuftragHistorie() override;
    void ShowPreisliste() override;
    bool ShowSetup(int mode, TAuftrag* auftrag) override;
    void RunOnlineUpdate(bool forced, TAuftrag* auftrag) override;
    void BrowseLabPage(const QString& key) override;
    void ShowLog() override;
    void ShowSupport() override;
    void ShowAbout() override;
    void ShowHelp(int helpContext, const QString& file) override;
    bool SelectFinishedOrder(QString& folder) override;
    bool LoginOmbralink() override;

private:
    QWidget* m_parent;
};

} // namespace kvr
