#pragma once

// The help window.

#include <QDialog>

#include "gui/dialogs/helppages.h"

class QTextBrowser;

namespace kvr {

class IUrlOpener;

/// The help window "Hilfe": a page of the help folder in a browser that runs no scripts. Links to
/// other help pages stay in the window, http, https and mailto go to the desktop, everything else is
/// refused.
class TFrmHelp : public QDialog
{
public:
    /// `programFolder` holds the "hilfe" folder; `opener` takes the links that leave the program.
    TFrmHelp(const QString& programFolder, IUrlOpener& opener, QWidget* parent = nullptr);

    /// Shows the page `fileName` (a bare name inside the help folder) or, without one, the page of
    /// `context`, modally; Rejected when the page is missing or opened elsewhere.
    int ShowHelp(THelpContext context, const QString& fileName = QString());
    /// Loads the page into the window; false (after telling the user) when it is missing, or when it
    /// was opened on the lab's server instead because the program runs under Wine.
    bool LoadHelpFile(const QString& path, THelpContext context);
    /// Follows a link of the page shown.
    void FollowLink(const QUrl& link);

    QTextBrowser& Browser() { return *m_browser; }

private:
    void OpenExternalHelp(const QString& path);

    QString m_programFolder;
    IUrlOpener& m_opener;
    QTextBrowser* m_browser = nullptr;
};

} // namespace kvr
