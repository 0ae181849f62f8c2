#pragma once

// The lab's news.

#include <QWidget>

class QTextBrowser;

namespace kvr {

class IUrlOpener;

/// The small tool window that shows the lab's news page, or hands the page to the user's browser.
/// One window serves the whole run.
class TFrmNews : public QWidget
{
    Q_OBJECT

public:
    /// The window of this run, made on first use and deleted when the program ends.
    static TFrmNews& Instance();

    explicit TFrmNews(IUrlOpener& opener, QWidget* parent = nullptr);

    /// The news request: the news URL with mail, version, dist and znr; "&mode=KVR" for the window.
    /// Empty when the system settings name no news page.
    static QString NewsUrl(bool inWindow);
    /// `external`: the news page in the user's browser; otherwise in this window, fetched by the
    /// program (links leave through the browser). Nothing happens without a news page.
    void ShowNews(bool external);

    QTextBrowser& Browser() const { return *m_browser; }
    /// A fetch of the page is under way.
    bool IsLoading() const { return m_loading; }

private:
    void Load(const QString& url);

    IUrlOpener& m_opener;
    QTextBrowser* m_browser;
    bool m_loading = false;
};

} // namespace kvr
