#pragma once

// Accepting the lab's changed terms.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kvr {

class IUrlOpener;

/// The terms page of the lab: its URL with version, dist and znr; empty when the settings name none.
QString AgbUrl();
/// Opens the terms page in the user's browser (only a web address is opened).
void OpenAgbUrl(IUrlOpener& opener);

/// "Allgemeine Geschäftsbedingungen": the user ticks that the changed terms were read and accepts
/// them (OK) or refuses them (Cancel).
class TFrmAgbUpdateDlg : public QDialog
{
    Q_OBJECT

public:
    /// `opener` shows the terms page; null means the desktop's.
    explicit TFrmAgbUpdateDlg(QWidget* parent = nullptr, IUrlOpener* opener = nullptr);

    /// Fills in the lab's name and enables OK only while the box is ticked.
    void Prepare();
    void UpdateOkButton();

private:
    void Confirm();
    void AskCancel();

    IUrlOpener& m_opener;
    QCheckBox* m_chkAgb;
    QLabel* m_lblAgbOwner;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
};

} // namespace kvr
