#pragma once

// The partner portal's login at the start of its edition.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kvr {

class IMainWindowDialogs;
class IUrlOpener;

/// "Login": the customer's portal user name and password. An accepted login fills the customer data
/// and closes the dialog with OK; a rejected one or an error keeps it open. The portal is asked on a
/// worker thread while the dialog takes no input.
class TFrmLoginOmbralink : public QDialog
{
public:
    TFrmLoginOmbralink(IMainWindowDialogs& dialogs, IUrlOpener& opener, QWidget* parent = nullptr);

    /// ">> GO".
    void Login();

    QLineEdit* edtUser() const { return m_edtUser; }
    QLineEdit* edtPassword() const { return m_edtPassword; }

private:
    IMainWindowDialogs& m_dialogs;
    IUrlOpener& m_opener;
    QLineEdit* m_edtUser;
    QLineEdit* m_edtPassword;
};

} // namespace kvr
