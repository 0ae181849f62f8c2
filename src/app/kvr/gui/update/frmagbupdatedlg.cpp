/*
 * Builds the address of the lab's terms page and runs the dialog in which the user accepts or
 * refuses changed terms. The caller creates the dialog, calls Prepare and then executes it;
 * acceptance means the box was ticked and OK pressed. The state of the check box decides both
 * whether OK is enabled and whether Confirm closes the dialog.
 */
#include "app/kvr/gui/update/frmagbupdatedlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "gui/skin/urlopener.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/lab/versionsettings.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

QString AgbUrl()
{
    const TKvrApplicationSettings& settings = TKvrApplicationSettings::Instance();
    QString url = settings.KvrSystemSettings().KvrUrls().Agb;
    // This test has to come before the parameters are added: with them the text would no longer be
    // empty, and OpenAgbUrl could not tell that there is no terms page.
    if (url.isEmpty())
        return {};
    url = TApplicationUrlBuilder::AddRawParam(url, QStringLiteral("version"),
                                              TApplicationSettings::GetFileVersion());
    url = TApplicationUrlBuilder::AddRawParam(url, QStringLiteral("dist"),
                                              settings.VersionSettings().Distribution());
    return TApplicationUrlBuilder::AddRawParam(
        url, QStringLiteral("znr"),
        TApplicationUrlBuilder::FormatId(settings.VersionSettings().Zentrale().Id()));
}

void OpenAgbUrl(IUrlOpener& opener)
{
    const QString url = AgbUrl();
    if (!url.isEmpty())
        OpenLinkTarget(opener, url);
}

// The dialog keeps a reference to the opener, so one passed in must outlive it. OK is still
// enabled and the owner line still empty after construction; Prepare sets both.
TFrmAgbUpdateDlg::TFrmAgbUpdateDlg(QWidget* parent, IUrlOpener* opener)
    : QDialog(parent), m_opener(opener ? *opener : DesktopUrlOpener())
{
    setObjectName(QStringLiteral("FrmAgbUpdateDlg"));
    setWindowTitle(QStringLiteral("Allgemeine Geschäftsbedingungen"));

    auto* attention = new QLabel(QStringLiteral("Achtung:"), this);
    QFont bold = attention->font();
    bold.setBold(true);
    attention->setFont(bold);
    attention->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto* changed = new QLabel(QStringLiteral("Die allgemeinen Geschäftsbedingungen wurden geändert!"), this);
    changed->setFont(bold);
    auto* please =
        new QLabel(QStringLiteral("Bitte lesen Sie die neuen AGB und bestätigen Sie diese."), this);

    m_chkAgb = new QCheckBox(
        QStringLiteral("Ich bestätige hiermit, die AGB vollständig gelesen und\nverstanden zu haben."), this);
    m_chkAgb->setObjectName(QStringLiteral("chkAgb"));
    // The target "agb" is only a marker. The label does not open links by itself but emits
    // linkActivated, and the handler builds the real address at the moment of the click.
    auto* link = new QLabel(QStringLiteral("<a href=\"agb\">AGB</a>"), this);
    link->setObjectName(QStringLiteral("lblAbgLink"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_lblAgbOwner = new QLabel(this);
    m_lblAgbOwner->setObjectName(QStringLiteral("lblAGBOwner"));

    m_btnOk = new QPushButton(QStringLiteral("&OK"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOK"));
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* head = new QHBoxLayout;
    head->addWidget(attention);
    head->addWidget(changed);
    head->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(please);
    layout->addSpacing(8);
    layout->addWidget(link);
    layout->addWidget(m_chkAgb);
    layout->addWidget(m_lblAgbOwner);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(link, &QLabel::linkActivated, this, [this] { GuardEntry([this] { OpenAgbUrl(m_opener); }); });
    // The clicked signal comes from user action, not from setChecked(), so code that ticks the box
    // that way must call UpdateOkButton itself.
    connect(m_chkAgb, &QCheckBox::clicked, this, [this] { UpdateOkButton(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { AskCancel(); });
}

void TFrmAgbUpdateDlg::Prepare()
{
    QString lab;
    // Current() may be null, unlike the Instance() used for the address; the lab name then stays
    // empty and the dialog still works.
    if (auto* settings = TKvrApplicationSettings::Current())
        lab = settings->VersionSettings().Zentrale().Name();
    m_lblAgbOwner->setText(QStringLiteral("Hiermit akzeptiere ich die AGB von %1.").arg(lab));
    UpdateOkButton();
}

void TFrmAgbUpdateDlg::UpdateOkButton()
{
    m_btnOk->setEnabled(m_chkAgb->isChecked());
}

void TFrmAgbUpdateDlg::Confirm()
{
    // A disabled OK button cannot be clicked, so this check matters when OK is enabled without a
    // tick, as it is before Prepare has run. The focus goes to the box first, so the user lands
    // there after the warning.
    if (!m_chkAgb->isChecked()) {
        m_chkAgb->setFocus();
        ShowWarning(QStringLiteral("Sie müssen die AGBs akzeptieren um fortfahren zu können."));
        return;
    }
    accept();
}

void TFrmAgbUpdateDlg::AskCancel()
{
    // Every answer except No closes the dialog as refused, and Yes is passed as the last argument.
    if (Prompter().Show(
            IPrompter::Kind::Confirmation, windowTitle(),
            QStringLiteral("Falls Sie den AGB nicht zustimmen, können Sie keine weiteren Aufträge "
                           "abschicken. Wollen Sie wirklich abbrechen?"),
            {IPrompter::Answer::Yes, IPrompter::Answer::No}, IPrompter::Answer::Yes) != IPrompter::Answer::No)
        reject();
}

} // namespace kvr
