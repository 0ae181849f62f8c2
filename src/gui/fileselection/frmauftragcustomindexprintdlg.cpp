/*
 * Asks which pictures go into an index print and in which grid. The dialog works on its own copy
 * of the selection: each click changes that copy, and Show then writes the copy's state back to
 * the widgets, so the copy and not the widgets decides what is checked, enabled and counted. Ask
 * runs the dialog modally and hands the copy back only after "Weiter", so cancelling leaves the
 * caller's selection as it was.
 */
#include "gui/fileselection/frmauftragcustomindexprintdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvr {

using Source = TIndexPrintSelection::Source;

// Builds the widgets first, then selects the source and calls Show. That order matters because
// Show touches the radio buttons, check boxes and count label, which must exist by then.
TFrmAuftragCustomIndexPrintDlg::TFrmAuftragCustomIndexPrintDlg(const TIndexPrintSelection& selection,
                                                               Source source, QWidget* parent)
    : QDialog(parent), m_selection(selection)
{
    setObjectName(QStringLiteral("FrmAuftragCustomIndexPrintDlg"));
    setWindowTitle(QStringLiteral("Indexprint wählen"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The two group boxes are also the parents of their radio buttons. Qt makes radio buttons
    // exclusive among siblings, so source and format can each keep one checked button.
    auto* quelle = new QGroupBox(QStringLiteral("Quelle:"), this);
    m_rbVerzeichnis = new QRadioButton(QStringLiteral("Aktuelles Verzeichnis"), quelle);
    m_rbVerzeichnis->setObjectName(QStringLiteral("rbVerzeichnis"));
    m_rbAuftrag = new QRadioButton(QStringLiteral("Bilder im Warenkorb"), quelle);
    m_rbAuftrag->setObjectName(QStringLiteral("rbAuftrag"));
    m_chkMarkierungOnly = new QCheckBox(QStringLiteral("nur markierte"), quelle);
    m_chkMarkierungOnly->setObjectName(QStringLiteral("chkMarkierungOnly"));
    m_lblBildAnzahl = new QLabel(quelle);
    m_lblBildAnzahl->setObjectName(QStringLiteral("lblBildAnzahl"));
    auto* quelleLayout = new QVBoxLayout(quelle);
    quelleLayout->addWidget(m_rbVerzeichnis);
    quelleLayout->addWidget(m_rbAuftrag);
    quelleLayout->addWidget(m_chkMarkierungOnly);
    auto* anzahl = new QHBoxLayout;
    anzahl->addWidget(new QLabel(QStringLiteral("Anzahl Bilder:"), quelle));
    anzahl->addWidget(m_lblBildAnzahl, 1);
    quelleLayout->addLayout(anzahl);

    auto* format = new QGroupBox(QStringLiteral("Format:"), this);
    auto* formatLayout = new QGridLayout(format);
    const char* names[] = {"rbFormat22", "rbFormat32", "rbFormat54", "rbFormat75"};
    const char* texts[] = {"2 x 2", "3 x 2", "5 x 4", "7 x 5"};
    // The index i is at once the format number, the slot in m_rbFormat and the place in a
    // two-column grid: i = 3 ("7 x 5") lands in row 1, column 1. Names, texts and formats must
    // therefore keep the same order.
    for (int i = 0; i < 4; ++i) {
        m_rbFormat[i] = new QRadioButton(QString::fromLatin1(texts[i]), format);
        m_rbFormat[i]->setObjectName(QString::fromLatin1(names[i]));
        formatLayout->addWidget(m_rbFormat[i], i / 2, i % 2);
        connect(m_rbFormat[i], &QRadioButton::clicked, this, [this, i] { m_selection.SetFormat(i); });
    }
    m_chkCDCover = new QCheckBox(QStringLiteral("CD Cover"), format);
    m_chkCDCover->setObjectName(QStringLiteral("chkCDCover"));
    m_chkCDCover->setToolTip(QStringLiteral("IndexPrint auf das Format 12 x 12 anpassen"));
    formatLayout->addWidget(m_chkCDCover, 2, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("&Weiter"), QDialogButtonBox::AcceptRole);
    next->setObjectName(QStringLiteral("btnNext"));
    next->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(quelle, 1);
    groups->addWidget(format, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
    // The window keeps the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // These use clicked, which Qt emits for user actions but not for setChecked, so Show can set
    // the buttons without calling back into the handlers. The disc cover uses toggled and does
    // fire from Show, but then only stores the value just read from the selection.
    connect(m_rbVerzeichnis, &QRadioButton::clicked, this, [this] { SourceClicked(Source::Folder); });
    connect(m_rbAuftrag, &QRadioButton::clicked, this, [this] { SourceClicked(Source::Cart); });
    connect(m_chkMarkierungOnly, &QCheckBox::clicked, this, [this] { MarkedOnlyClicked(); });
    connect(m_chkCDCover, &QCheckBox::toggled, this, [this](bool on) { m_selection.SetCdCover(on); });

    m_selection.SelectSource(source);
    Show();
}

// Changing the source can also change the marked-only state and the number of files, so everything
// is read again from the selection.
void TFrmAuftragCustomIndexPrintDlg::SourceClicked(Source source)
{
    m_selection.SelectSource(source);
    Show();
}

void TFrmAuftragCustomIndexPrintDlg::MarkedOnlyClicked()
{
    m_selection.SetMarkedOnly(m_chkMarkierungOnly->isChecked());
    Show();
}

// Writes the state of m_selection into the widgets and must run after each change that affects
// them. Format() is used as an index here and has to lie between 0 and 3.
void TFrmAuftragCustomIndexPrintDlg::Show()
{
    (m_selection.CurrentSource() == Source::Folder ? m_rbVerzeichnis : m_rbAuftrag)->setChecked(true);
    m_chkMarkierungOnly->setEnabled(m_selection.MarkedOnlyEnabled());
    m_chkMarkierungOnly->setChecked(m_selection.MarkedOnly());
    m_rbFormat[m_selection.Format()]->setChecked(true);
    m_chkCDCover->setChecked(m_selection.CdCover());
    m_lblBildAnzahl->setText(QString::number(m_selection.Files().size()));
}

// The selection is overwritten only on acceptance; closing the window by other means counts as
// cancelling and returns false.
bool TFrmAuftragCustomIndexPrintDlg::Ask(TIndexPrintSelection& selection, Source source, QWidget* parent)
{
    TFrmAuftragCustomIndexPrintDlg dialog(selection, source, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    selection = dialog.Selection();
    return true;
}

} // namespace kvr
