#pragma once

// The parts the running program gives its start-up.

#include <memory>

#include "app/kvr/gui/startup/programmain.h"
#include "business/image/magickcoderprobe.h"
#include "gui/dialogs/frmexception.h"
#include "platform/desktop/registrystore.h"
#include "settings/application/exceptionreporter.h"

namespace kvr {

/// The start-up parts of the program on the desktop: the screen, the user's registry store, the image
/// library, the error dialog, the progress popup, the online update with its windows and the main
/// window.
class TProgramMainParts : public IProgramMainParts, public IExceptionReporter
{
public:
    TProgramMainParts();
    ~TProgramMainParts() override;

    int ColorDepth() override;
    QString LockFolder() override;
    TRegistryStore& Registry() override { return m_registry; }
    IImageCoderProbe& ImageCoders() override { return m_coders; }
    bool RunOnlineUpdate() override;
    void ShowUpdateRequired() override;
    void ShowErrorDetails(const QString& message, const QStringList& details) override;
    void ShowException(const QString& message, const std::exception& e) override;
    std::unique_ptr<QWidget> CreateMainWindow() override;
    int RunMessageLoop(QWidget& mainWindow) override;
    IExceptionReporter* ExceptionReporter() override { return this; }

    // IExceptionReporter
    void ShowExceptionDialog(const QString& message, const std::exception& e, bool details,
                             TExceptionKind kind) override;

private:
    TRegistryStore m_registry;
    TMagickCoderProbe m_coders;
    TExceptionDialogReporter m_errorDialog;
};

} // namespace kvr
