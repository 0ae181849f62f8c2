/*
 * Shows local help pages in a small browser window, or hands them to the URL opener when the
 * program runs under Wine. ShowHelp resolves the page's path, LoadHelpFile decides whether it can
 * be shown here, and only then does the dialog open modally. Clicked links do not navigate by
 * themselves but go through FollowLink, which sorts them into local, external and refused.
 */
#include "gui/dialogs/frmhelp.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/skin/urlopener.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

TFrmHelp::TFrmHelp(const QString& programFolder, IUrlOpener& opener, QWidget* parent)
    : QDialog(parent), m_programFolder(programFolder), m_opener(opener)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("Hilfe"));
    resize(720, 768);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* tbCancel =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Schließen"));
    tbCancel->setObjectName(QStringLiteral("tbCancel"));
    connect(tbCancel, &QAction::triggered, this, &QDialog::reject);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser"));
    // The browser must not follow links itself; it still emits anchorClicked, and FollowLink then
    // decides.
    m_browser->setOpenLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    connect(m_browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { GuardEntry([this, &link] { FollowLink(link); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_browser, 1);
}

// Rejected does not tell the cases apart: it is returned when no page was loaded here, and also
// when the user closes the window with the toolbar button.
int TFrmHelp::ShowHelp(THelpContext context, const QString& fileName)
{
    if (!LoadHelpFile(THelpPages::ResolvePath(m_programFolder, context, fileName), context))
        return QDialog::Rejected;
    return exec();
}

// Returns true only if the page was loaded into this window. False covers both a missing page,
// which is reported to the user, and a page opened externally.
bool TFrmHelp::LoadHelpFile(const QString& path, THelpContext context)
{
    // Leaves 60 pixels of the screen height free and stops at 768: a 1080 pixel screen gives 768,
    // a 768 pixel screen gives 708.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(width(), std::min(screen->size().height() - 60, 768));
    if (!QFileInfo(path).isFile()) {
        ShowInformation(THelpPages::MissingPageMessage(context));
        return false;
    }
    if (TApplicationSettings::HasInstance() && TApplicationSettings::Instance().IsWine()) {
        OpenExternalHelp(path);
        return false;
    }
    TLogFile::Instance().Log(QStringLiteral("Loading help ") + path, TLogLevel::Debug);
    // The path is made absolute first, because a relative one would give a relative URL.
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    return true;
}

void TFrmHelp::FollowLink(const QUrl& link)
{
    // Relative links are resolved against the page on display before they are classified: "b.html"
    // on "/help/a.html" becomes "/help/b.html".
    const QUrl target = m_browser->source().resolved(link);
    switch (THelpPages::ClassifyLink(target, THelpPages::HelpFolder(m_programFolder))) {
    case THelpPages::LinkKind::Local:
        m_browser->setSource(target);
        break;
    case THelpPages::LinkKind::External:
        OpenLinkTarget(m_opener, target.toString());
        break;
    case THelpPages::LinkKind::Refused:
        TLogFile::Instance().Log(QStringLiteral("Help link refused: ") + link.toString(), TLogLevel::Warning);
        break;
    }
}

// Uses the settings instance without a check, since LoadHelpFile has made sure of it before
// calling. The URL is built from the first server's host, or an empty host if no server is listed.
void TFrmHelp::OpenExternalHelp(const QString& path)
{
    const auto& servers = TApplicationSettings::Instance().SystemSettings().Servers();
    const QString host = servers.empty() ? QString() : servers.front().Host;
    const QString url =
        TApplicationUrlBuilder().Build(host, THelpPages::ExternalUrlPath(m_programFolder, path), 0);
    TLogFile::Instance().Log(QStringLiteral("Loading help external") + url, TLogLevel::Debug);
    OpenLinkTarget(m_opener, url);
}

} // namespace kvr
