#pragma once

// The program's error dialog and its details window.

#include <exception>
#include <memory>

#include <QDialog>

#include "gui/dialogs/exceptionreport.h"
#include "settings/application/exceptionreporter.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kvr {

/// The error dialog "Fehler": the picture of the report's kind, the message, "&OK" and "&Details".
class TFrmException : public QDialog
{
public:
    static std::unique_ptr<TFrmException> CreateForException(QWidget* parent, TExceptionKind kind,
                                                             const QString& message, const std::exception& e);
    static std::unique_ptr<TFrmException> CreateForMessage(QWidget* parent, TExceptionKind kind,
                                                           const QString& details, const QString& message);
    /// Built from a ready report (tests, and the factories above).
    TFrmException(QWidget* parent, TExceptionReport report);

    /// Offers the details button (shown, and enabled when the report has details) or hides it.
    void SetDetails(bool value);
    /// Lets the dialog grow to its message the first time it shows.
    void SetAutoSize(bool value) { m_autoSize = value; }
    const TExceptionReport& Report() const { return m_report; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowDetails();
    void FitToMessage();

    TExceptionReport m_report;
    bool m_autoSize = false;
    bool m_shown = false;
    QLabel* m_imgError = nullptr;
    QLabel* m_imgWarning = nullptr;
    QPlainTextEdit* m_txtMessage = nullptr;
    QPushButton* m_btnDetails = nullptr;
};

/// The details window "Fehler Details": the report's details text, a copy button and "&Schließen".
class TFrmExceptionDetails : public QDialog
{
public:
    TFrmExceptionDetails(QWidget* parent, const TExceptionReport& report);

private:
    QString m_clipboardText;
};

/// Shows every error report of the program in the error dialog.
class TExceptionDialogReporter : public IExceptionReporter
{
public:
    void ShowExceptionDialog(const QString& message, const std::exception& e, bool details,
                             TExceptionKind kind) override;
};

} // namespace kvr
