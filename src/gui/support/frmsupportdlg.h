#pragma once

// The support request dialog.

#include <exception>
#include <functional>
#include <memory>

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

namespace kvr {

class IUrlOpener;
class TFraSupportTopicAuswahl;
class TSupportRequest;
struct TSupportInput;

/// "Supportanfrage": the customer's name, e-mail, topic, description, attachments and the choice to
/// send the logs. Sending runs on a worker thread (first the large attachments by FTP, then the
/// request) with its progress shown and "Abbrechen" stopping it; the dialog closes once the lab
/// confirmed the request and stays open after an error for another try.
class TFrmSupportDlg : public QDialog
{
    Q_OBJECT

public:
    /// `opener` opens the log, the attachments and the lab's contact page.
    explicit TFrmSupportDlg(IUrlOpener& opener, QWidget* parent = nullptr);
    ~TFrmSupportDlg() override;

    /// Before the modal show: `showConfigOnError` lets "Einstellungen überprüfen" appear after a
    /// transmission error; loads the topics and the customer's data.
    virtual void Prepare(bool showConfigOnError);

    /// Appends an attachment; the validator's message when the file does not exist.
    void AddAttachment(const QString& path);
    void RemoveFocusedAttachment();
    /// The attachments in the order they were added.
    QStringList AttachmentPaths() const;
    /// The "Senden" button: checks the input and starts the sending.
    void Send();
    bool Sending() const { return m_request != nullptr; }

    /// Replaces the file dialog of "Datei hinzufügen" (tests); it answers a path or nothing.
    void SetFileChooser(std::function<QString()> chooser) { m_fileChooser = std::move(chooser); }
    /// Called with every new attempt before it starts (tests: folders, server choice).
    void SetRequestHook(std::function<void(TSupportRequest&)> hook) { m_requestHook = std::move(hook); }

    QLineEdit* edtName() const { return m_edtName; }
    QLineEdit* edtEmailAdresse() const { return m_edtEmailAdresse; }
    TFraSupportTopicAuswahl* FraTopic() const { return m_fraTopic; }
    QPlainTextEdit* edtDescription() const { return m_edtDescription; }
    QCheckBox* chkLogFile() const { return m_chkLogFile; }
    QTableWidget* grdAttachments() const { return m_grdAttachments; }
    QPushButton* btnSend() const { return m_btnSend; }
    QPushButton* btnConfig() const { return m_btnConfig; }
    QLabel* lblFortschritt() const { return m_lblFortschritt; }

Q_SIGNALS:
    /// An attempt ended: sent, or not (error, cancel or refusal).
    void SendingFinished(bool sent);

protected:
    /// Fills name and e-mail; nothing in the base.
    virtual void LoadUserData() {}
    /// Raises SilentAbort after the validator's message when the input is incomplete.
    virtual void ValidateInput();
    /// "Einstellungen überprüfen"; nothing in the base.
    virtual void ShowConfig() {}
    /// "Hilfe"; nothing in the base.
    virtual void ShowHelpPage() {}
    /// Once, when the dialog is first shown.
    virtual void OnFirstShow() {}

    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void BuildLayout();
    void ChooseFile();
    void OpenFocusedAttachment();
    TSupportInput CollectInput() const;
    void SetBusy(bool busy);
    void RunOnWorker(const std::function<void()>& work, void (TFrmSupportDlg::*done)(std::exception_ptr));
    void OnLargeFilesDone(std::exception_ptr error);
    void StartPost();
    void OnPostDone(std::exception_ptr error);
    void TransmissionError(const std::exception& e);
    void EndAttempt(bool sent);
    void ShowPostProgress(qint64 done, qint64 total);
    void ShowLargeFileProgress(const QString& fileName, int percent);

    IUrlOpener& m_opener;
    bool m_showConfigOnError = false;
    bool m_shown = false;
    bool m_closeWhenDone = false;
    std::function<QString()> m_fileChooser;
    std::function<void(TSupportRequest&)> m_requestHook;
    std::unique_ptr<TSupportRequest> m_request;
    std::unique_ptr<QThread> m_worker;
    QString m_currentLargeFile;

    QLineEdit* m_edtName;
    QLineEdit* m_edtEmailAdresse;
    TFraSupportTopicAuswahl* m_fraTopic;
    QPlainTextEdit* m_edtDescription;
    QCheckBox* m_chkLogFile;
    QTableWidget* m_grdAttachments;
    QPushButton* m_btnFileAdd;
    QPushButton* m_btnFileRemove;
    QLabel* m_lblFortschritt;
    QLabel* m_lblFortschrittLargeFiles;
    QLabel* m_lblFortschrittLargeFilesCurrent;
    QProgressBar* m_pbFortschritt;
    QPushButton* m_btnSend;
    QPushButton* m_btnCancel;
    QPushButton* m_btnHelp;
    QPushButton* m_btnConfig;
};

} // namespace kvr
