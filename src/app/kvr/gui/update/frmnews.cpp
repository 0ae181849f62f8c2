/*
 * Shows the lab's news page in one shared tool window or passes it to the user's browser. For the
 * window, ShowNews builds the address and Load fetches the page in a worker thread, which posts
 * the HTML back to the application's thread. Widgets and the loading flag are touched only there,
 * and a window deleted in the meantime is simply skipped.
 */
#include "app/kvr/gui/update/frmnews.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QThread>
#include <QVBoxLayout>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "gui/skin/urlopener.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/lab/versionsettings.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// Turns null by itself when the window is deleted, so Instance() never returns a dangling window
// but makes a new one.
QPointer<TFrmNews> g_news;

} // namespace

TFrmNews& TFrmNews::Instance()
{
    if (!g_news) {
        g_news = new TFrmNews(DesktopUrlOpener());
        // The window has no parent that would delete it, so its end is tied to the end of the
        // application.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, g_news.data(),
                         &QObject::deleteLater);
    }
    return *g_news;
}

TFrmNews::TFrmNews(IUrlOpener& opener, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_opener(opener)
{
    setObjectName(QStringLiteral("FrmNews"));
    setWindowTitle(QStringLiteral("News"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("wbNews"));
    // With link opening off, a click does not replace the page in the browser widget and only
    // emits anchorClicked.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { OpenLinkTarget(m_opener, url.toString()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(450, 300);
}

QString TFrmNews::NewsUrl(bool inWindow)
{
    const TKvrApplicationSettings& settings = TKvrApplicationSettings::Instance();
    QString url = settings.KvrSystemSettings().KvrUrls().News;
    if (url.isEmpty())
        return {};
    url = TApplicationUrlBuilder::AddRawParam(url, QStringLiteral("mail"),
                                              settings.KvrUserSettings().GetEmail());
    url = TApplicationUrlBuilder(settings).AddRawStandardParams(
        url, TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist | TApplicationUrlBuilder::Znr);
    // The mode can be appended with a plain "&" because the mail and standard parameters already
    // stand in the address.
    return inWindow ? url + QStringLiteral("&mode=KVR") : url;
}

void TFrmNews::ShowNews(bool external)
{
    const QString url = NewsUrl(!external);
    if (url.isEmpty())
        return;
    if (external) {
        OpenLinkTarget(m_opener, url);
        return;
    }
    show();
    raise();
    Load(url);
}

void TFrmNews::Load(const QString& url)
{
    const QUrl address(url);
    if (address.scheme() != QStringLiteral("http") && address.scheme() != QStringLiteral("https")) {
        TLogFile::Instance().Log(QStringLiteral("Not loading news page %1").arg(url), TLogLevel::Warning);
        return;
    }
    m_loading = true;
    // The client is prepared here so that the worker need not read the settings; the shared
    // pointer keeps it alive until the thread's function is gone.
    std::shared_ptr<IHttpClient> client = TApplicationSettings::Instance().PrepareHttpClient();
    QPointer<TFrmNews> self(this);
    QThread* thread = QThread::create([client, url, self] {
        QString html;
        try {
            html = QString::fromUtf8(client->Get(url).body);
        } catch (const std::exception& e) {
            html = QStringLiteral("<p>Die Neuigkeiten können nicht geladen werden.</p>");
            TLogFile::Instance().Log(QStringLiteral("News page failed: ") + ExceptionMessage(e),
                                     TLogLevel::Error);
        }
        // The application object is the context because the window may be gone by now. The test of
        // self belongs inside the posted call: it runs in the thread that deletes the window, so
        // the pointer cannot turn null between test and use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, html] {
                if (!self)
                    return;
                self->m_browser->setHtml(html);
                self->m_loading = false;
            },
            Qt::QueuedConnection);
    });
    // Nobody waits for this thread or owns it, so it deletes itself once it has finished.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace kvr
