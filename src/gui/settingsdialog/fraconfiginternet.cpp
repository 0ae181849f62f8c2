/*
 * Edits the upload, Http proxy and Ftp proxy settings and tries out both kinds of connection.
 * LoadSettings copies the user settings into the controls and SaveSettings copies them back; in
 * between, the connection tests and the proxy import work on the controls alone, so unsaved input
 * can be tested. Server addresses and the Http timeout come from the system settings, which are
 * only read. The tests hand their network calls to TStatusWorker and show their progress through
 * ShowTestStatus. A successful Ftp test is remembered, which lets the first-run check before
 * saving skip its own test.
 */
#include "gui/settingsdialog/fraconfiginternet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

#include "business/cart/istatuswindow.h"
#include "gui/overview/statusworker.h"
#include "platform/net/ftpclient.h"
#include "platform/net/httpclient.h"
#include "platform/net/internetexplorerproxyimporter.h"
#include "platform/net/netexception.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

/// A port: empty (stored as 0) or a number up to 65535.
class TPortValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Qt runs this on each edit and drops input that is Invalid. Intermediate is not needed, since
    // whatever remains after typing part of a valid port is itself acceptable: "6", "65" and "655"
    // on the way to "6553".
    State validate(QString& input, int&) const override
    {
        if (input.isEmpty())
            return Acceptable;
        // Five characters are enough for 65535, and the limit keeps the conversion below far from
        // overflowing an int.
        if (input.size() > 5)
            return Invalid;
        for (const QChar c : input)
            if (!c.isDigit())
                return Invalid;
        // "65535" passes, while the last digit of "65536" is refused as it is typed.
        return input.toInt() <= 65535 ? Acceptable : Invalid;
    }
};

void SelectByNumber(QComboBox& combo, int number)
{
    // findData gives -1 for a number without an entry, which clears the selection; SelectedNumber
    // then returns its fallback, so an unknown stored value survives a load and save.
    combo.setCurrentIndex(combo.findData(number));
}

// The item data is read rather than the index, so the result does not depend on the order of the
// entries. Callers that save pass the stored value as `fallback`, callers that test pass 0.
int SelectedNumber(const QComboBox& combo, int fallback)
{
    return combo.currentIndex() < 0 ? fallback : combo.currentData().toInt();
}

// The counterpart of the toInt calls that read a port: 0 becomes an empty field, and an empty
// field is read as 0 again, while 8080 is shown as "8080".
QString PortText(int port)
{
    return port > 0 ? QString::number(port) : QString();
}

// The edit belongs to `parent`, so the returned pointer is valid as long as the group box lives
// and must not be deleted by the caller.
QLineEdit* AddEdit(QWidget* parent, QFormLayout* form, const char* name, const QString& caption)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(caption, edit);
    return edit;
}

QLineEdit* AddPortEdit(QWidget* parent, QFormLayout* form, const char* name)
{
    QLineEdit* edit = AddEdit(parent, form, name, QStringLiteral("Port"));
    // The edit is the validator's parent and deletes it; setValidator itself does not take
    // ownership.
    edit->setValidator(new TPortValidator(edit));
    edit->setMaximumWidth(80);
    return edit;
}

} // namespace

TFraConfigInternet::TFraConfigInternet(TUserSettings& settings, const TSystemSettings& systemSettings,
                                       QWidget* parent)
    : QWidget(parent), m_settings(settings), m_systemSettings(systemSettings)
{
    // Each call of a factory makes a fresh client, so no login, proxy or open connection carries
    // over from one test to the next.
    m_httpFactory = [] { return std::unique_ptr<IHttpClient>(std::make_unique<THttpClient>()); };
    m_ftpFactory = [] { return std::unique_ptr<IFtpClient>(std::make_unique<TFtpClient>()); };
    BuildControls();
}

TFraConfigInternet::~TFraConfigInternet() = default;

// Creates all controls first and connects their signals last. Adding the first entry to an empty
// combo box already emits currentIndexChanged, and with the handler connected earlier, filling the
// verification list would run it with "Keine" selected.
void TFraConfigInternet::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* upload = new QGroupBox(QStringLiteral("Upload"), this);
    auto* uploadForm = new QFormLayout(upload);
    m_cbxUploadProtocol = new QComboBox(upload);
    m_cbxUploadProtocol->setObjectName(QStringLiteral("cbxUploadProtocol"));
    m_cbxUploadProtocol->addItem(QStringLiteral("Ftp (empfohlen)"),
                                 int(TInternetUserSettingsProtocol::ipFtp));
    m_cbxUploadProtocol->addItem(QStringLiteral("Http"), int(TInternetUserSettingsProtocol::ipHttp));
    uploadForm->addRow(QStringLiteral("Protokoll"), m_cbxUploadProtocol);
    m_cbxUploadVerification = new QComboBox(upload);
    m_cbxUploadVerification->setObjectName(QStringLiteral("cbxUploadVerification"));
    m_cbxUploadVerification->addItem(QStringLiteral("Keine"), int(TUploadVerification::None));
    m_cbxUploadVerification->addItem(QStringLiteral("Vorhanden"), int(TUploadVerification::Existence));
    m_cbxUploadVerification->addItem(QStringLiteral("Dateigröße"), int(TUploadVerification::FileSize));
    uploadForm->addRow(QStringLiteral("Überprüfung"), m_cbxUploadVerification);
    m_chkIsImageUploadOptimization = new QCheckBox(QStringLiteral("Upload Optimierung"), upload);
    m_chkIsImageUploadOptimization->setObjectName(QStringLiteral("chkIsImageUploadOptimization"));
    uploadForm->addRow(QString(), m_chkIsImageUploadOptimization);
    layout->addWidget(upload);

    auto* proxies = new QHBoxLayout();
    auto* http = new QGroupBox(QStringLiteral("Http"), this);
    auto* httpForm = new QFormLayout(http);
    // Radio buttons exclude each other within one parent. The Http and Ftp pairs therefore need
    // separate group boxes as parents, or choosing a proxy for one would uncheck the other's
    // choice.
    m_rbHttpDirect = new QRadioButton(QStringLiteral("Direkte Verbindung"), http);
    m_rbHttpDirect->setObjectName(QStringLiteral("rbHttpDirect"));
    m_rbHttpProxy = new QRadioButton(QStringLiteral("Verbindung über Proxy"), http);
    m_rbHttpProxy->setObjectName(QStringLiteral("rbHttpProxy"));
    httpForm->addRow(m_rbHttpDirect);
    httpForm->addRow(m_rbHttpProxy);
    m_edtHttpProxyServer = AddEdit(http, httpForm, "edtHttpProxyServer", QStringLiteral("Server"));
    m_edtHttpProxyPort = AddPortEdit(http, httpForm, "edtHttpProxyPort");
    m_edtHttpProxyUser = AddEdit(http, httpForm, "edtHttpProxyUser", QStringLiteral("Benutzer"));
    m_edtHttpProxyPassword = AddEdit(http, httpForm, "edtHttpProxyPassword", QStringLiteral("Passwort"));
    m_edtHttpProxyPassword->setEchoMode(QLineEdit::Password);
    m_btnHttpTest = new QPushButton(QStringLiteral("Verbindung testen"), http);
    m_btnHttpTest->setObjectName(QStringLiteral("btnHttpTest"));
    httpForm->addRow(QString(), m_btnHttpTest);
    proxies->addWidget(http, 1);

    auto* ftp = new QGroupBox(QStringLiteral("Ftp"), this);
    auto* ftpForm = new QFormLayout(ftp);
    m_rbFtpDirect = new QRadioButton(QStringLiteral("Direkte Verbindung"), ftp);
    m_rbFtpDirect->setObjectName(QStringLiteral("rbFtpDirect"));
    m_rbFtpProxy = new QRadioButton(QStringLiteral("Verbindung über Proxy:"), ftp);
    m_rbFtpProxy->setObjectName(QStringLiteral("rbFtpProxy"));
    ftpForm->addRow(m_rbFtpDirect);
    m_cbxFtpProxyType = new QComboBox(ftp);
    m_cbxFtpProxyType->setObjectName(QStringLiteral("cbxFtpProxyType"));
    // Ties each shown name to its enumerator, which is stored as item data. A new kind needs a row
    // here, or a setting holding it would load with nothing selected.
    const std::pair<const char*, TFtpProxyKind> kinds[] = {
        {"None", TFtpProxyKind::None},
        {"UserSite", TFtpProxyKind::UserSite},
        {"Site", TFtpProxyKind::Site},
        {"Open", TFtpProxyKind::Open},
        {"UserPass", TFtpProxyKind::UserPass},
        {"Transparent", TFtpProxyKind::Transparent},
        {"HttpProxyWithFtp", TFtpProxyKind::HttpProxyWithFtp},
    };
    for (const auto& [name, kind] : kinds)
        m_cbxFtpProxyType->addItem(QString::fromLatin1(name), int(kind));
    ftpForm->addRow(m_rbFtpProxy);
    ftpForm->addRow(QStringLiteral("Typ"), m_cbxFtpProxyType);
    m_edtFtpProxyServer = AddEdit(ftp, ftpForm, "edtFtpProxyServer", QStringLiteral("Server"));
    m_edtFtpProxyPort = AddPortEdit(ftp, ftpForm, "edtFtpProxyPort");
    m_edtFtpProxyUser = AddEdit(ftp, ftpForm, "edtFtpProxyUser", QStringLiteral("Benutzer"));
    m_edtFtpProxyPassword = AddEdit(ftp, ftpForm, "edtFtpProxyPassword", QStringLiteral("Passwort"));
    m_edtFtpProxyPassword->setEchoMode(QLineEdit::Password);
    m_chkPassiv = new QCheckBox(QStringLiteral("Passiv Mode"), ftp);
    m_chkPassiv->setObjectName(QStringLiteral("chkPassiv"));
    ftpForm->addRow(QString(), m_chkPassiv);
    m_btnFtpTest = new QPushButton(QStringLiteral("Verbindung testen"), ftp);
    m_btnFtpTest->setObjectName(QStringLiteral("btnFtpTest"));
    ftpForm->addRow(QString(), m_btnFtpTest);
    proxies->addWidget(ftp, 1);
    layout->addLayout(proxies);
    layout->addStretch(1);

    // clicked is emitted for the user's clicks but not for setChecked, so code that switches a
    // radio button itself has to call UpdateControls afterwards.
    for (QRadioButton* radio : {m_rbHttpDirect, m_rbHttpProxy, m_rbFtpDirect, m_rbFtpProxy})
        connect(radio, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    // toggled and currentIndexChanged are also emitted when code changes the control, which is why
    // both handlers test m_loading before they warn.
    connect(m_chkIsImageUploadOptimization, &QCheckBox::toggled, this,
            [this](bool checked) { GuardEntry([&] { UploadOptimizationToggled(checked); }); });
    connect(m_cbxUploadVerification, &QComboBox::currentIndexChanged, this,
            [this](int index) { GuardEntry([&] { UploadVerificationChosen(index); }); });
    connect(m_btnHttpTest, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { TestHttpConnection(); }); });
    // Passing false makes the test show its result; only the first-run check runs it silently.
    connect(m_btnFtpTest, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { TestFtpConnection(false); }); });
}

void TFraConfigInternet::LoadSettings()
{
    // Keeps the change handlers quiet while stored values are set. Without it, loading a
    // switched-off upload optimization over a checked box would show the warning meant for the
    // user's own click.
    m_loading = true;
    const TInternetUserSettings& internet = m_settings.Internet();
    SelectByNumber(*m_cbxUploadProtocol, int(internet.Protocol));
    SelectByNumber(*m_cbxUploadVerification, int(internet.UploadVerification));
    m_chkIsImageUploadOptimization->setChecked(internet.ImageUploadOptimization);
    (internet.HttpProxyActive ? m_rbHttpProxy : m_rbHttpDirect)->setChecked(true);
    m_edtHttpProxyServer->setText(internet.HttpProxy.host);
    m_edtHttpProxyPort->setText(PortText(internet.HttpProxy.port));
    m_edtHttpProxyUser->setText(internet.HttpProxy.user);
    m_edtHttpProxyPassword->setText(internet.HttpProxy.password);
    (internet.FtpProxyActive ? m_rbFtpProxy : m_rbFtpDirect)->setChecked(true);
    SelectByNumber(*m_cbxFtpProxyType, int(internet.FtpProxy.kind));
    m_edtFtpProxyServer->setText(internet.FtpProxy.host);
    m_edtFtpProxyPort->setText(PortText(internet.FtpProxy.port));
    m_edtFtpProxyUser->setText(internet.FtpProxy.user);
    m_edtFtpProxyPassword->setText(internet.FtpProxy.password);
    m_chkPassiv->setChecked(internet.FtpPassive);
    m_loading = false;
    // The setChecked calls above emit no clicked signal, so the proxy fields have to be enabled or
    // disabled here.
    UpdateControls();
}

// Writes the proxy fields even when a direct connection is chosen, so the entries are still there
// when the user returns to the proxy later.
void TFraConfigInternet::SaveSettings()
{
    TInternetUserSettings& internet = m_settings.Internet();
    // The stored protocol is its own fallback: with nothing selected, the assignment changes
    // nothing. The verification and the Ftp proxy type below work the same way.
    internet.Protocol =
        TInternetUserSettingsProtocol(SelectedNumber(*m_cbxUploadProtocol, int(internet.Protocol)));
    internet.UploadVerification =
        TUploadVerification(SelectedNumber(*m_cbxUploadVerification, int(internet.UploadVerification)));
    internet.ImageUploadOptimization = m_chkIsImageUploadOptimization->isChecked();
    internet.HttpProxyActive = m_rbHttpProxy->isChecked();
    internet.HttpProxy.host = m_edtHttpProxyServer->text();
    // An empty field converts to 0, which PortText turns back into an empty field on the next
    // load.
    internet.HttpProxy.port = m_edtHttpProxyPort->text().toInt();
    internet.HttpProxy.user = m_edtHttpProxyUser->text();
    internet.HttpProxy.password = m_edtHttpProxyPassword->text();
    // Derived from the password alone and not shown as a control: a user name without a password
    // leaves basic authentication off.
    internet.HttpProxyBasicAuthentication = !internet.HttpProxy.password.isEmpty();
    internet.FtpProxyActive = m_rbFtpProxy->isChecked();
    internet.FtpProxy.kind = TFtpProxyKind(SelectedNumber(*m_cbxFtpProxyType, int(internet.FtpProxy.kind)));
    internet.FtpProxy.host = m_edtFtpProxyServer->text();
    internet.FtpProxy.port = m_edtFtpProxyPort->text().toInt();
    internet.FtpProxy.user = m_edtFtpProxyUser->text();
    internet.FtpProxy.password = m_edtFtpProxyPassword->text();
    internet.FtpPassive = m_chkPassiv->isChecked();
}

// Disabling a field keeps its text. The passive mode box and the test buttons are left out because
// they apply to direct connections as well.
void TFraConfigInternet::UpdateControls()
{
    const bool http = m_rbHttpProxy->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(m_edtHttpProxyServer), static_cast<QWidget*>(m_edtHttpProxyPort),
          static_cast<QWidget*>(m_edtHttpProxyUser), static_cast<QWidget*>(m_edtHttpProxyPassword)})
        w->setEnabled(http);
    const bool ftp = m_rbFtpProxy->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_cbxFtpProxyType), static_cast<QWidget*>(m_edtFtpProxyServer),
                       static_cast<QWidget*>(m_edtFtpProxyPort), static_cast<QWidget*>(m_edtFtpProxyUser),
                       static_cast<QWidget*>(m_edtFtpProxyPassword)})
        w->setEnabled(ftp);
}

// Fills the controls only; the imported values reach the settings with SaveSettings. User names
// and passwords are not imported and keep what they show.
void TFraConfigInternet::ImportInternetExplorerProxy()
{
    try {
        TInternetExplorerProxyImporter importer;
        importer.Execute();
        // Http and Ftp are taken over separately. An empty host leaves that side as it was,
        // including a proxy entered by hand, instead of switching it to a direct connection.
        if (!importer.HttpHost().isEmpty()) {
            m_rbHttpProxy->setChecked(true);
            m_edtHttpProxyServer->setText(importer.HttpHost());
            m_edtHttpProxyPort->setText(PortText(importer.HttpPort()));
        }
        if (!importer.FtpHost().isEmpty()) {
            m_rbFtpProxy->setChecked(true);
            m_edtFtpProxyServer->setText(importer.FtpHost());
            m_edtFtpProxyPort->setText(PortText(importer.FtpPort()));
        }
    } catch (const std::exception& e) {
        TLogFile::Instance().Log(ExceptionMessage(e), TLogLevel::Error);
        ShowError(
            QStringLiteral("Fehler beim Importieren der Internet-Einstellungen aus dem Internet Explorer. "
                           "Bitte überprüfen Sie diese manuell."));
    }
    // Needed because setChecked emits no clicked signal; without it, a newly chosen proxy would
    // show its server in disabled fields.
    UpdateControls();
}

// Returns true when saving may go on and false when the user wants to correct the Ftp settings
// first. Only answering Yes to the question gives false; a failed test answered with No still lets
// the settings be saved.
bool TFraConfigInternet::CheckFirstRunFtp(bool firstRun, bool emailEmpty)
{
    // Each condition makes the test unnecessary: a later run, no e-mail, an Ftp test that already
    // succeeded, or another upload protocol. They stand before the test because it goes to the
    // network and can take seconds.
    if (!firstRun || emailEmpty || m_ftpTestSucceeded ||
        SelectedNumber(*m_cbxUploadProtocol, 0) != int(TInternetUserSettingsProtocol::ipFtp))
        return true;
    // Silent, because the question below already tells the user about the failure; the cause goes
    // to the log.
    if (TestFtpConnection(true))
        return true;
    const IPrompter::Answer answer = Prompter().Show(
        IPrompter::Kind::Confirmation, QString(),
        QStringLiteral(
            "Die Ftp Internetverbindung konnte nicht hergestellt werden.\r\nWollen Sie diese jetzt "
            "einstellen?"),
        {IPrompter::Answer::Yes, IPrompter::Answer::No}, IPrompter::Answer::Yes);
    if (answer != IPrompter::Answer::Yes)
        return true;
    TLogFile::Instance().Log(QStringLiteral("saving cancelled"), TLogLevel::Debug);
    m_btnFtpTest->setFocus();
    return false;
}

// Drives the status window by phase number: 1 opens it for Http, 2 for Ftp, 3 and 4 update the
// text, and any other number closes it. A successful Http test passes through 1, 3, 5 and a
// successful Ftp test through 2, 3, 4, 5.
void TFraConfigInternet::ShowTestStatus(int phase)
{
    switch (phase) {
    case 1:
    case 2:
        // A window that is still open is reused and gets the new title, so at most one exists.
        if (!m_status)
            m_status = CreateStatusWindow();
        m_status->SetTitle(phase == 1 ? QStringLiteral("Http Verbindung testen")
                                      : QStringLiteral("Ftp Verbindung testen"));
        m_status->SetProgress(15);
        m_status->Show();
        break;
    case 3:
        if (m_status) {
            m_status->SetStatusText(QStringLiteral("Verbindung herstellen"));
            m_status->SetProgress(60);
        }
        break;
    case 4:
        if (m_status) {
            m_status->SetStatusText(QStringLiteral("Verbindung testen"));
            m_status->SetProgress(40);
        }
        break;
    // Can be called with no window open, so error paths may close it without knowing how far the
    // test got.
    default:
        if (m_status)
            m_status->Hide();
        m_status.reset();
        break;
    }
}

// Tests what the controls show, not what is stored. Success is reported here, while a failure
// leaves as an exception for the caller, unlike TestFtpConnection, which reports its connection
// errors itself.
void TFraConfigInternet::TestHttpConnection()
{
    ShowTestStatus(1);
    try {
        std::unique_ptr<IHttpClient> client = m_httpFactory();
        // Stays as constructed for a direct connection, so text left in the disabled proxy fields
        // has no effect on the test.
        TProxySettings proxy;
        if (m_rbHttpProxy->isChecked()) {
            proxy.host = m_edtHttpProxyServer->text();
            proxy.port = m_edtHttpProxyPort->text().toInt();
            proxy.user = m_edtHttpProxyUser->text();
            proxy.password = m_edtHttpProxyPassword->text();
        }
        TApplicationSettings::ConfigureHttpClient(*client, m_systemSettings.HttpTimeout(), proxy);
        client->SetFollowRedirects(true);
        const QString url = TApplicationUrlBuilder().Build(m_systemSettings.DefaultServer().Host,
                                                           m_systemSettings.Urls().Check, 0);
        ShowTestStatus(3);
        // The lambda refers to the local client and url, so both must outlive the request; the
        // success message below likewise relies on Run coming back only when the request is over.
        TStatusWorker::Run([&client, &url] { client->Get(url); }, window());
    } catch (...) {
        // The status window has to be gone before the error travels on, or it would stay open
        // beside the error message. The plain throw keeps the exception's original type.
        ShowTestStatus(5);
        throw;
    }
    ShowTestStatus(5);
    // Reached whenever Get returns without an exception; the content of the answer is not
    // examined.
    ShowInformation(QStringLiteral("Http Verbindung erfolgreich getestet"));
}

// Logs in with the values in the controls, lists a folder and disconnects. Connection failures are
// logged and give false; `silent` suppresses only the message boxes, not the log entry or the
// status window.
bool TFraConfigInternet::TestFtpConnection(bool silent)
{
    std::unique_ptr<IFtpClient> client = m_ftpFactory();
    client->SetPassive(m_chkPassiv->isChecked());
    TFtpProxySettings proxy;
    if (m_rbFtpProxy->isChecked()) {
        proxy.kind = TFtpProxyKind(SelectedNumber(*m_cbxFtpProxyType, 0));
        proxy.host = m_edtFtpProxyServer->text();
        proxy.port = m_edtFtpProxyPort->text().toInt();
        proxy.user = m_edtFtpProxyUser->text();
        proxy.password = m_edtFtpProxyPassword->text();
    }
    client->SetProxy(proxy);
    const std::vector<TSystemSettingsServer>& servers = m_systemSettings.Servers();
    // The test uses the second server entry, so at least two are required. This exception is
    // thrown outside the try block below and reaches the caller even when `silent` is set.
    if (servers.size() < 2)
        throw Exception(QStringLiteral("Kein Uploadserver zum Test verfügbar"));
    const TSystemSettingsServer& server = servers[1];
    client->SetLogin(server.Host, server.User, server.Password);
    TNetTimeouts timeouts;
    // Gives up connecting after 5 seconds; the other timeouts keep their defaults.
    timeouts.connectMs = 5000;
    client->SetTimeouts(timeouts);

    try {
        ShowTestStatus(2);
        ShowTestStatus(3);
        TStatusWorker::Run([&client] { client->Connect(); }, window());
        ShowTestStatus(4);
        // Connecting uses just the control connection. A listing also opens a data connection,
        // which is where a wrong passive mode setting or a blocking firewall shows up.
        TStatusWorker::Run([&client] { client->List(); }, window());
        // Inside the try block, so an error while disconnecting also makes the test fail.
        TStatusWorker::Run([&client] { client->Disconnect(); }, window());
        ShowTestStatus(5);
        // Set only after all three steps went through; CheckFirstRunFtp then does not test again.
        m_ftpTestSucceeded = true;
    } catch (const std::exception& e) {
        // Closes the status window before any message box appears, and before the clean-up below,
        // which may throw itself.
        ShowTestStatus(5);
        m_ftpTestSucceeded = false;
        try {
            client->Disconnect();
        } catch (const std::exception&) {
            // The connection is gone already; the test's own error is the one to report.
        }
        QString message = ExceptionMessage(e);
        // The cast gives null for exceptions that are not network errors; those keep their own
        // message, and only a connection closed by the server gets the clearer wording.
        const auto* net = dynamic_cast<const NetException*>(&e);
        if (net != nullptr && net->ErrorKind() == NetException::Kind::ConnectionClosed)
            message = QStringLiteral("Die Verbindung wurde unerwartet vom Server beendet.");
        // Written in silent mode too, where it is the only place that records the cause.
        TLogFile::Instance().Log(QStringLiteral("Ftp connection test failed: ") + message,
                                 TLogLevel::Warning);
        if (!silent)
            ShowError(QStringLiteral("Verbindung fehlgeschlagen.\r\n\r\n") + message);
        return false;
    }
    if (!silent)
        ShowInformation(QStringLiteral("Ftp Verbindung erfolgreich getestet"));
    return true;
}

// Warns only when the user switches the optimization off. The box stays unchecked either way; the
// message does not ask for a decision.
void TFraConfigInternet::UploadOptimizationToggled(bool checked)
{
    if (m_loading || checked)
        return;
    ShowWarning(
        QStringLiteral("Durch das Deaktivieren der Upload Optimierung wird beim Senden  des Auftrags eine "
                       "größere Datenmenge übermittelt. Dies kann - abhängig  von Ihrer Internetanbindung "
                       "- zu längeren Wartezeiten führen."));
}

void TFraConfigInternet::UploadVerificationChosen(int index)
{
    // An index of -1 means that nothing is selected, so there is no item data to compare.
    if (m_loading || index < 0)
        return;
    // Compares with the stored setting, not with the previous selection. With FileSize stored,
    // choosing "Keine" warns each time; with None stored, going to "Vorhanden" and back does not,
    // since nothing would be switched off.
    if (m_cbxUploadVerification->itemData(index).toInt() == int(TUploadVerification::None) &&
        m_settings.Internet().UploadVerification != TUploadVerification::None)
        ShowWarning(
            QStringLiteral("Wenn Sie die Upload Überprüfung wirklich deaktivieren, wird nicht überprüft ob "
                           "die übermittelten Aufträge vollständig am Server eingelangt sind."));
}

} // namespace kvr
