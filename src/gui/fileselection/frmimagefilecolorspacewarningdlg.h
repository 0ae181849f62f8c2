#pragma once

// The warning about an image saved in the Adobe RGB colour space.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kvr {

/// Tells the customer that an image was saved in Adobe RGB and may change its colours, with OK to go
/// on, Abbrechen to convert it first, and "Meldung nicht mehr anzeigen".
class TFrmImageFileColorspaceWarningDlg : public QDialog
{
public:
    explicit TFrmImageFileColorspaceWarningDlg(QWidget* parent = nullptr);

    /// Fills the message for the first of `fileNames` and lists them all.
    void SetFileNames(const QStringList& fileNames);
    bool SuppressDialog() const;
    QCheckBox* SuppressCheckBox() const { return m_chkSuppressDialog; }
    QPushButton* OkButton() const { return m_btnOK; }
    QPushButton* CancelButton() const { return m_btnCancel; }
    QLabel* MessageLabel() const { return m_lblMessage; }

    /// The message for one file, line by line.
    static QString BuildMessage(const QString& fileName);
    /// Shows the dialog for `fileName`; true for OK, `suppress` takes the check box.
    static bool Ask(const QString& fileName, bool& suppress);

private:
    void Arrange();

    QLabel* m_lblMessage;
    QLabel* m_icon;
    QWidget* m_pnlButtonOKCancel;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
    QCheckBox* m_chkSuppressDialog;
    QListWidget* m_lstFiles;
};

} // namespace kvr
