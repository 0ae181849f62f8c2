#pragma once

// The program options of the "Sonstige" page of the settings dialog.

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace kvr {

class TUserSettings;

/// Edits forced termination, the detailed log, the disc recorder's switches and the state of the
/// Adobe RGB conversion test. Switching the log level itself is the dialog's part.
class TFraConfigOther : public QWidget
{
public:
    /// `settings` is the user settings the dialog edits.
    explicit TFraConfigOther(TUserSettings& settings, QWidget* parent = nullptr);

    void LoadSettings();
    void SaveSettings();

    QCheckBox* ForceTermination() const { return m_chkOtherForceTermination; }
    QCheckBox* DebugLog() const { return m_chkOtherDebugLog; }
    QCheckBox* CdBurnerUseAspi() const { return m_chkCdBurnerUseAspi; }
    QCheckBox* CdBurnerTestMode() const { return m_chkCdBurnerTestMode; }
    QCheckBox* AdobeRgbTested() const { return m_chkAdobeRGBTested; }
    QCheckBox* AdobeRgbTestResult() const { return m_chkAdobeRGBTestResult; }
    QCheckBox* AdobeRgbDeactivated() const { return m_chkAdobeRGBDeaktiviert; }
    /// Three states: grayed while the two dialog switches differ.
    QCheckBox* AdobeRgbSuppressMessage() const { return m_chkAdobeRGBSuppressMessage; }
    QPushButton* AdobeRgbResetTest() const { return m_btnAdobeRGBResetTest; }

private:
    void TestModeToggled(bool checked);

    TUserSettings& m_settings;
    bool m_loading = false;
    QCheckBox* m_chkOtherForceTermination = nullptr;
    QCheckBox* m_chkOtherDebugLog = nullptr;
    QCheckBox* m_chkCdBurnerUseAspi = nullptr;
    QCheckBox* m_chkCdBurnerTestMode = nullptr;
    QCheckBox* m_chkAdobeRGBTested = nullptr;
    QCheckBox* m_chkAdobeRGBTestResult = nullptr;
    QCheckBox* m_chkAdobeRGBDeaktiviert = nullptr;
    QCheckBox* m_chkAdobeRGBSuppressMessage = nullptr;
    QPushButton* m_btnAdobeRGBResetTest = nullptr;
};

} // namespace kvr
