#pragma once

// The sample plugin's window: the pictures of a folder to choose from.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kvr::beispiel {

/// Shows the pictures of a folder as checkable thumbnails; the customer checks some, sets how many
/// prints of each and takes them over.
class TBeispielDialog : public QDialog
{
public:
    explicit TBeispielDialog(const QString& folder, QWidget* parent = nullptr);

    /// The checked pictures, full paths in the list's order.
    QStringList CheckedFiles() const;
    int Count() const;
    const QString& Folder() const { return m_folder; }

private:
    void ChooseFolder();
    void LoadFolder(const QString& folder);
    void UpdateButtons();

    QString m_folder;
    QLineEdit* m_folderEdit;
    QListWidget* m_list;
    QLabel* m_summary;
    QSpinBox* m_count;
    QPushButton* m_accept;
};

} // namespace kvr::beispiel
