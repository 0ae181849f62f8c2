/*
 * Builds the login window in code and has the portal judge the entered name and password. A click
 * on the login button runs Login() inside GuardEntry; it checks both fields, fetches the answer
 * through TStatusWorker and then passes it to TakeOver(), whose result decides whether the dialog
 * closes. The buttons for a new account and for the settings use the opener and the dialogs given
 * to the constructor and leave this window open.
 */
#include "app/kvr/gui/partner/frmloginombralink.h"

#include <QDomDocument>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/kvr/business/partner/ombralinklogonprocessor.h"
#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "gui/overview/statusworker.h"
#include "gui/skin/urlopener.h"
#include "settings/core/installationconfig.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

// Both services are kept as references and used by later clicks, so they must outlive the dialog.
// The edits get the dialog as parent, which deletes them with itself.
TFrmLoginOmbralink::TFrmLoginOmbralink(IMainWindowDialogs& dialogs, IUrlOpener& opener, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_opener(opener), m_edtUser(new QLineEdit(this)),
      m_edtPassword(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Login"));
    auto* intro =
        new QLabel(QStringLiteral("Melden Sie sich mit Ihrem Ombralink-Konto an. Mit einem Konto nutzen "
                                  "Sie Ombralink Mail und Ombralink Foto."),
                   this);
    intro->setWordWrap(true);

    m_edtUser->setObjectName(QStringLiteral("edtUser"));
    // The mail domain comes from the installation's configuration and is only shown beside the
    // edit. Login() sends the text of the edit alone, without this suffix.
    auto* suffix = new QLabel(QLatin1Char('@') + TInstallationConfig::Instance().PartnerMailDomain(), this);
    suffix->setObjectName(QStringLiteral("lblUserSuffix"));
    // Plain text keeps the label from interpreting a configured value as rich text.
    suffix->setTextFormat(Qt::PlainText);
    auto* userRow = new QHBoxLayout;
    userRow->addWidget(m_edtUser, 1);
    userRow->addWidget(suffix);
    m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    auto* btnLogin = new QPushButton(QStringLiteral(">> GO"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // Enter in either edit triggers the login.
    btnLogin->setDefault(true);
    // The field checks in Login() stand outside its own try block, so whatever they raise arrives
    // at GuardEntry and not in Qt's signal delivery.
    connect(btnLogin, &QPushButton::clicked, this, [this] { GuardEntry([this] { Login(); }); });
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_edtPassword, 1);
    passwordRow->addWidget(btnLogin);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Benutzername:"), userRow);
    form->addRow(QStringLiteral("Passwort:"), passwordRow);

    auto* newHere = new QLabel(QStringLiteral("Neu hier?"), this);
    QFont bold = newHere->font();
    bold.setBold(true);
    newHere->setFont(bold);
    auto* newText = new QLabel(QStringLiteral("Jetzt anmelden und alle Services sofort nutzen."), this);
    auto* btnNewUser = new QPushButton(QStringLiteral(">> Jetzt anmelden"), this);
    btnNewUser->setObjectName(QStringLiteral("btnNewUser"));
    connect(btnNewUser, &QPushButton::clicked, this, [this] {
        GuardEntry([this] {
            // The address is looked up at the click, not when the window is built, so it follows
            // settings that changed in between.
            OpenLinkTarget(
                m_opener, TKvrApplicationSettings::Instance().KvrSystemSettings().KvrUrls().OmbralinkNewUser);
        });
    });
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(newText, 1);
    newRow->addWidget(btnNewUser);

    auto* btnSetup = new QPushButton(QStringLiteral("Einstellungen"), this);
    btnSetup->setObjectName(QStringLiteral("btnSetup"));
    connect(btnSetup, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { m_dialogs.ShowSetup(2, nullptr); }); });
    auto* btnCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSetup);
    buttons->addStretch();
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addSpacing(8);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addWidget(newHere);
    layout->addLayout(newRow);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void TFrmLoginOmbralink::Login()
{
    TGuiValidator::CheckNotEmpty(m_edtUser, QStringLiteral("Bitte geben Sie Ihren Benutzernamen ein."));
    TGuiValidator::CheckNotEmpty(m_edtPassword, QStringLiteral("Bitte geben Sie Ihr Passwort ein."));
    // The texts are copied before the request starts, because widgets may be touched only on the
    // GUI thread and the request runs on a worker.
    const QString user = m_edtUser->text();
    const QString password = m_edtPassword->text();
    bool accepted = false;
    try {
        QDomDocument answer;
        setCursor(Qt::WaitCursor);
        // The lambda captures the answer and both strings by reference, so Run() has to finish the
        // work before it returns; the lines below already read the answer.
        TStatusWorker::Run([&] { answer = TOmbralinkLogonProcessor::Request(user, password); }, this);
        unsetCursor();
        // Runs after the worker is done, back on the dialog's thread. A false result means a
        // refused login, while an exception here is reported like a failed request.
        accepted = TOmbralinkLogonProcessor::TakeOver(answer, user);
    } catch (const std::exception& e) {
        // An exception from Run() skips the reset above, so the wait cursor is removed here before
        // the error box opens. A second reset after a failed TakeOver() does no harm.
        unsetCursor();
        TLogFile::Instance().Log(ExceptionMessage(e), TLogLevel::Error);
        ShowError(
            QStringLiteral("Es ist ein Fehler beim Anmelden aufgetreten. Bitte überprüfen Sie Ihre "
                           "Interneteinstellungen und stellen Sie sicher dass Sie mit dem Internet verbunden "
                           "sind.") +
            QStringLiteral("\n\n") + ExceptionMessage(e));
        // Without this return the customer would also get the wrong-password warning below, since
        // accepted is still false.
        return;
    }
    // A refusal leaves the dialog and its entries as they are, ready for another try.
    if (accepted)
        accept();
    else
        ShowWarning(
            QStringLiteral("Die Anmeldung ist fehlgeschlagen. Wahrscheinlich haben Sie Ihren Benutzernamen "
                           "oder Ihr Passwort falsch eingegeben."));
}

} // namespace kvr
