#pragma once

// The settings dialog: address, dealer, internet, directory export and the program's other options.

#include <functional>
#include <memory>

#include <QDialog>
#include <QString>

#include "app/kvr/gui/settingsdialog/configpages.h"
#include "app/kvr/gui/settingsdialog/configvalidation.h"
#include "business/catalogue/haendlerlist.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kvr {

class TAuftrag;
class TFraConfigDirectories;
class TFraConfigDirectoryExport;
class TFraConfigInternet;
class TFraConfigOther;
class TFraHaendlerAuswahl;
class TKvrApplicationSettings;
class TKvrUserSettings;
class TKvrUserSettingsCopy;

/// "Einstellungen": the pages edit a working copy of the user settings, and only a confirmation that
/// got through every step saves the file once and hands the values to the program. Cancel, also after
/// a confirmation that failed, leaves the settings as they were.
class TFrmConfig : public QDialog
{
public:
    TFrmConfig(TKvrApplicationSettings& settings, std::shared_ptr<const THaendlerList> dealers,
               QWidget* parent = nullptr);
    ~TFrmConfig() override;

    /// TConfigPages::Mode; set before LoadSettings.
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    /// The order being edited, or null; set before LoadSettings.
    void SetAuftrag(const TAuftrag* auftrag) { m_auftrag = auftrag; }

    /// Fills the pages of the mode from the settings and checks them.
    void LoadSettings();
    /// Shows the pages of the mode and the two message lines; OK only without an address message.
    void UpdateValidation();
    /// The OK button: the checks, the e-mail question, every page into the working copy, then one save.
    /// True when the dialog closed with OK; a silent stop or an error (shown) keeps it open.
    bool SaveSettings();

    const TConfigPages& Pages() const { return m_pages; }
    const TConfigValidation& Validation() const { return m_validation; }
    QTabWidget& PageControl() const { return *m_pageControl; }
    QWidget& UserPage() const { return *m_tabUser; }
    QWidget& DealerPage() const { return *m_tabDealer; }
    QWidget& InternetPage() const { return *m_tabInternet; }
    QWidget& DirectoryExportPage() const { return *m_tabDirectoryExport; }
    QWidget& OtherPage() const { return *m_tabOther; }
    TFraHaendlerAuswahl& FraHaendler() const { return *m_fraHaendler; }
    TFraConfigInternet& FraInternet() const { return *m_fraInternet; }
    TFraConfigDirectoryExport& FraDirectoryExport() const { return *m_fraDirectoryExport; }
    TFraConfigOther& FraOther() const { return *m_fraOther; }
    TFraConfigDirectories& FraDirectories() const { return *m_fraDirectories; }
    /// The values the pages edit, taken into the program only by a successful OK.
    TKvrUserSettings& WorkingSettings() const;
    QPushButton& OkButton() const { return *m_btnOk; }

    /// Opens the help on a page (a THelpContext).
    std::function<void(int helpContext)> OnHelp;

private:
    void BuildControls();
    void BuildFramePages();
    void LoadOther();
    QWidget* BuildUserPage();
    void BuildMessages(QGridLayout* layout);
    void LoadUser();
    void SaveUser();
    void CheckBeforeSave();
    bool ConfirmEmptyEmail();
    void StoreAll();
    void SaveOther();
    void ApplyDebugLog(bool storedDebugLog);
    void PageChanged();
    void ShowPage(QWidget* page);

    TKvrApplicationSettings& m_settings;
    std::unique_ptr<TKvrUserSettingsCopy> m_copy;
    int m_mode = TConfigPages::Full;
    const TAuftrag* m_auftrag = nullptr;
    TConfigPages m_pages;
    TConfigValidation m_validation;
    bool m_loading = false;

    QTabWidget* m_pageControl = nullptr;
    QWidget* m_tabUser = nullptr;
    QWidget* m_tabDealer = nullptr;
    QWidget* m_tabInternet = nullptr;
    QWidget* m_tabDirectoryExport = nullptr;
    QWidget* m_tabOther = nullptr;
    TFraHaendlerAuswahl* m_fraHaendler = nullptr;
    TFraConfigInternet* m_fraInternet = nullptr;
    TFraConfigDirectoryExport* m_fraDirectoryExport = nullptr;
    TFraConfigOther* m_fraOther = nullptr;
    TFraConfigDirectories* m_fraDirectories = nullptr;

    QLineEdit* m_edtName = nullptr;
    QLineEdit* m_edtStrasse = nullptr;
    QComboBox* m_cbxLand = nullptr;
    QLineEdit* m_edtPlz = nullptr;
    QLineEdit* m_edtOrt = nullptr;
    QLineEdit* m_edtEmail = nullptr;
    QLineEdit* m_edtTelefon = nullptr;
    QLineEdit* m_edtMobil = nullptr;
    QCheckBox* m_chkNewsletter = nullptr;
    QLabel* m_lblMemberNumber = nullptr;
    QLineEdit* m_edtMemberNumber = nullptr;

    QLabel* m_lblError1 = nullptr;
    QLabel* m_lblErrorMsg1 = nullptr;
    QLabel* m_lblError2 = nullptr;
    QLabel* m_lblErrorMsg2 = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnHelp = nullptr;
};

} // namespace kvr
