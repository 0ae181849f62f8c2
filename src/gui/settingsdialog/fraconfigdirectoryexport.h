#pragma once

// The "Verzeichnisexport" page of the settings dialog.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kvr {

class TUserSettings;

/// Edits where and how orders are exported into a folder.
class TFraConfigDirectoryExport : public QWidget
{
public:
    /// `settings` is the user settings the dialog edits.
    explicit TFraConfigDirectoryExport(TUserSettings& settings, QWidget* parent = nullptr);

    void LoadSettings();
    void SaveSettings();

    QLineEdit* Directory() const { return m_edtDirectory; }
    QComboBox* Selection() const { return m_cbxSelection; }
    QCheckBox* ImageDownsizing() const { return m_chkImageDownsizing; }
    QCheckBox* Encryption() const { return m_chkEncryption; }

private:
    TUserSettings& m_settings;
    QLineEdit* m_edtDirectory = nullptr;
    QComboBox* m_cbxSelection = nullptr;
    QCheckBox* m_chkImageDownsizing = nullptr;
    QCheckBox* m_chkEncryption = nullptr;
};

} // namespace kvr
