/*
 * Shows the order export settings as a text field, a list and two check boxes, bound to the user
 * settings object handed to the constructor. LoadSettings fills the controls from that object and
 * SaveSettings writes them back into it. LoadSettings has to run first, because controls that were
 * never filled would overwrite the stored folder and switches with their blank initial state.
 */
#include "gui/settingsdialog/fraconfigdirectoryexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "settings/user/usersettings.h"

namespace kvr {

namespace {

void SelectByNumber(QComboBox& combo, int number)
{
    // A number without an entry makes findData return -1, which leaves the list with nothing
    // selected; a stored 1 selects "Benutzereingabe".
    combo.setCurrentIndex(combo.findData(number));
}

} // namespace

TFraConfigDirectoryExport::TFraConfigDirectoryExport(TUserSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Verzeichnis in das die Aufträge gespeichert werden:"), this));
    m_edtDirectory = new QLineEdit(this);
    m_edtDirectory->setObjectName(QStringLiteral("edtDirectory"));
    layout->addWidget(m_edtDirectory);

    auto* form = new QFormLayout();
    m_cbxSelection = new QComboBox(this);
    m_cbxSelection->setObjectName(QStringLiteral("cbxSelection"));
    // The number beside each caption is what gets stored, so captions and their order may change,
    // but the numbers must keep matching TDirectoryExportDirectorySelection.
    m_cbxSelection->addItem(QStringLiteral("Auftragsdaten"), 0);
    m_cbxSelection->addItem(QStringLiteral("Benutzereingabe"), 1);
    m_cbxSelection->addItem(QStringLiteral("Autom. Erstellung"), 2);
    form->addRow(QStringLiteral("Verzeichnisauswahl"), m_cbxSelection);
    layout->addLayout(form);

    m_chkImageDownsizing = new QCheckBox(QStringLiteral("Upload Optimierung"), this);
    m_chkImageDownsizing->setObjectName(QStringLiteral("chkImageDownsizing"));
    layout->addWidget(m_chkImageDownsizing);
    m_chkEncryption = new QCheckBox(QStringLiteral("Verschlüsselt"), this);
    m_chkEncryption->setObjectName(QStringLiteral("chkEncryption"));
    layout->addWidget(m_chkEncryption);
    layout->addStretch(1);
}

void TFraConfigDirectoryExport::LoadSettings()
{
    const TDirectoryExportUserSettings& exportSettings = m_settings.DirectoryExport();
    m_edtDirectory->setText(exportSettings.Directory);
    SelectByNumber(*m_cbxSelection, int(exportSettings.DirectorySelection));
    m_chkImageDownsizing->setChecked(exportSettings.ImageUploadOptimization);
    m_chkEncryption->setChecked(exportSettings.Encryption);
}

void TFraConfigDirectoryExport::SaveSettings()
{
    TDirectoryExportUserSettings& exportSettings = m_settings.DirectoryExport();
    exportSettings.Directory = m_edtDirectory->text();
    // With nothing selected, currentData is invalid and toInt would give 0, storing the first
    // choice; skipping the assignment keeps the stored value.
    if (m_cbxSelection->currentIndex() >= 0)
        exportSettings.DirectorySelection =
            TDirectoryExportDirectorySelection(m_cbxSelection->currentData().toInt());
    exportSettings.ImageUploadOptimization = m_chkImageDownsizing->isChecked();
    exportSettings.Encryption = m_chkEncryption->isChecked();
}

} // namespace kvr
