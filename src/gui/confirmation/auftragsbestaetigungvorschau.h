#pragma once

// The print preview of an order confirmation.

#include <memory>

#include "gui/confirmation/auftragsbestaetigunginhalt.h"

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace kvr {

/// The confirmation in the print preview at half size, from where the customer prints it on a printer
/// of the system or into a PDF file.
class TAuftragsBestaetigungVorschau
{
public:
    TAuftragsBestaetigungVorschau(TAuftragsBestaetigungInhalt inhalt, QWidget* parent);
    ~TAuftragsBestaetigungVorschau();

    /// Shows the preview modally.
    void Exec();
    QPrintPreviewDialog& Dialog() { return *m_dialog; }

private:
    TAuftragsBestaetigungInhalt m_inhalt;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPrintPreviewDialog> m_dialog;
};

} // namespace kvr
