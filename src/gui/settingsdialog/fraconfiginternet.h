#pragma once

// The "Internet" page of the settings dialog.

#include <functional>
#include <memory>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvr {

class IFtpClient;
class IHttpClient;
class IStatusWindow;
class TSystemSettings;
class TUserSettings;

/// Edits the upload protocol, the upload checks, the HTTP and FTP proxies and passive FTP of the user
/// settings it is given, and tests the HTTP and the FTP connection with what is entered. The tests run
/// on a worker thread while a status popup shows their phase; messages go through the prompter.
class TFraConfigInternet : public QWidget
{
public:
    using HttpClientFactory = std::function<std::unique_ptr<IHttpClient>()>;
    using FtpClientFactory = std::function<std::unique_ptr<IFtpClient>()>;

    /// `settings` is the user settings the dialog edits; `systemSettings` names the servers tested.
    TFraConfigInternet(TUserSettings& settings, const TSystemSettings& systemSettings,
                       QWidget* parent = nullptr);
    ~TFraConfigInternet() override;

    /// Fills the controls from the internet part of the settings.
    void LoadSettings();
    /// Writes the controls into the internet part of the settings.
    void SaveSettings();
    /// The proxy fields are enabled only while their proxy is chosen.
    void UpdateControls();
    /// Takes the HTTP and FTP proxies the desktop is set up with (first run); an error is logged and
    /// shown, never raised.
    void ImportInternetExplorerProxy();
    /// Run by the dialog's OK before anything is stored. On the first run with an e-mail address given,
    /// an FTP upload and no successful FTP test yet, the FTP connection is tested silently; when it
    /// fails the user is asked whether to set it up now. False: the dialog stays open (the FTP test
    /// button has the focus).
    bool CheckFirstRunFtp(bool firstRun, bool emailEmpty);

    /// "Verbindung testen" of the HTTP proxy: a GET of the lab's check page. Raises on failure.
    void TestHttpConnection();
    /// "Verbindung testen" of the FTP proxy: log in at the second upload server and list its folder.
    /// Not silent: success and failure are shown. Silent: only the answer tells. "Kein Uploadserver zum
    /// Test verfügbar" is raised in both cases.
    bool TestFtpConnection(bool silent);
    bool FtpTestSucceeded() const { return m_ftpTestSucceeded; }

    /// Replace the network clients (tests); by default the program's libcurl clients.
    void SetHttpClientFactory(HttpClientFactory factory) { m_httpFactory = std::move(factory); }
    void SetFtpClientFactory(FtpClientFactory factory) { m_ftpFactory = std::move(factory); }

    QComboBox* UploadProtocol() const { return m_cbxUploadProtocol; }
    QComboBox* UploadVerification() const { return m_cbxUploadVerification; }
    QCheckBox* ImageUploadOptimization() const { return m_chkIsImageUploadOptimization; }
    QRadioButton* HttpDirect() const { return m_rbHttpDirect; }
    QRadioButton* HttpProxy() const { return m_rbHttpProxy; }
    QLineEdit* HttpProxyServer() const { return m_edtHttpProxyServer; }
    QLineEdit* HttpProxyPort() const { return m_edtHttpProxyPort; }
    QLineEdit* HttpProxyUser() const { return m_edtHttpProxyUser; }
    QLineEdit* HttpProxyPassword() const { return m_edtHttpProxyPassword; }
    QRadioButton* FtpDirect() const { return m_rbFtpDirect; }
    QRadioButton* FtpProxy() const { return m_rbFtpProxy; }
    QComboBox* FtpProxyType() const { return m_cbxFtpProxyType; }
    QLineEdit* FtpProxyServer() const { return m_edtFtpProxyServer; }
    QLineEdit* FtpProxyPort() const { return m_edtFtpProxyPort; }
    QLineEdit* FtpProxyUser() const { return m_edtFtpProxyUser; }
    QLineEdit* FtpProxyPassword() const { return m_edtFtpProxyPassword; }
    QCheckBox* Passive() const { return m_chkPassiv; }
    QPushButton* HttpTestButton() const { return m_btnHttpTest; }
    QPushButton* FtpTestButton() const { return m_btnFtpTest; }

private:
    void BuildControls();
    void UploadOptimizationToggled(bool checked);
    void UploadVerificationChosen(int index);
    /// 1 HTTP title, 2 FTP title, 3 connecting, 4 testing, 5 closes the popup.
    void ShowTestStatus(int phase);

    TUserSettings& m_settings;
    const TSystemSettings& m_systemSettings;
    HttpClientFactory m_httpFactory;
    FtpClientFactory m_ftpFactory;
    std::unique_ptr<IStatusWindow> m_status;
    bool m_ftpTestSucceeded = false;
    bool m_loading = false;

    QComboBox* m_cbxUploadProtocol = nullptr;
    QComboBox* m_cbxUploadVerification = nullptr;
    QCheckBox* m_chkIsImageUploadOptimization = nullptr;
    QRadioButton* m_rbHttpDirect = nullptr;
    QRadioButton* m_rbHttpProxy = nullptr;
    QLineEdit* m_edtHttpProxyServer = nullptr;
    QLineEdit* m_edtHttpProxyPort = nullptr;
    QLineEdit* m_edtHttpProxyUser = nullptr;
    QLineEdit* m_edtHttpProxyPassword = nullptr;
    QPushButton* m_btnHttpTest = nullptr;
    QRadioButton* m_rbFtpDirect = nullptr;
    QRadioButton* m_rbFtpProxy = nullptr;
    QComboBox* m_cbxFtpProxyType = nullptr;
    QLineEdit* m_edtFtpProxyServer = nullptr;
    QLineEdit* m_edtFtpProxyPort = nullptr;
    QLineEdit* m_edtFtpProxyUser = nullptr;
    QLineEdit* m_edtFtpProxyPassword = nullptr;
    QCheckBox* m_chkPassiv = nullptr;
    QPushButton* m_btnFtpTest = nullptr;
};

} // namespace kvr
