/*
 * Builds a small question window whose two buttons end it through their roles: the accept role
 * gives QDialog::Accepted from exec(), the reject role QDialog::Rejected.
 */
#include "app/kvr/gui/overview/frmpreislisteoutdateddlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvr {

TFrmPreislisteOutdatedDlg::TFrmPreislisteOutdatedDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPreislisteOutdatedDlg"));
    setWindowTitle(QStringLiteral("Preisliste aktualisieren"));
    setMinimumWidth(400);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("Die Preisliste enthält möglicherweise alte Preise und muss aktualisiert werden."),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* update =
        buttons->addButton(QStringLiteral("Jetzt Aktualisieren"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // Enter chooses the update; Escape or closing the window ends as a rejection, just like
    // "Abbrechen".
    update->setDefault(true);
    layout->addWidget(buttons);
    // The button box only emits signals according to the roles; without these two connections a
    // click would leave the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

} // namespace kvr
