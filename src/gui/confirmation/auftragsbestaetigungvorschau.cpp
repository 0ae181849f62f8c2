/*
 * Shows an order confirmation in Qt's print preview, which requests its pages through
 * paintRequested and has them painted by TAuftragsBestaetigungLayout::Print.
 */
#include "gui/confirmation/auftragsbestaetigungvorschau.h"

#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include "gui/confirmation/auftragsbestaetigunglayout.h"

namespace kvr {

TAuftragsBestaetigungVorschau::TAuftragsBestaetigungVorschau(TAuftragsBestaetigungInhalt inhalt,
                                                             QWidget* parent)
    : m_inhalt(std::move(inhalt)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Comes before any painting because Print derives the page size from this layout.
    TAuftragsBestaetigungLayout::SetupPrinter(*m_printer);
    m_printer->setDocName(QStringLiteral("Auftragsbestätigung ") + m_inhalt.auftragsNr);
    m_dialog = std::make_unique<QPrintPreviewDialog>(m_printer.get(), parent);
    m_dialog->setWindowTitle(QStringLiteral("Auftragsbestätigung"));
    m_dialog->resize(900, 760);
    // The handler reads m_inhalt through this on every request, so the object must stay in place
    // while the dialog lives.
    QObject::connect(m_dialog.get(), &QPrintPreviewDialog::paintRequested, m_dialog.get(),
                     [this](QPrinter* printer) { TAuftragsBestaetigungLayout::Print(m_inhalt, *printer); });
    // Custom mode is needed for the factor to hold; the fit modes compute their own.
    if (auto* preview = m_dialog->findChild<QPrintPreviewWidget*>()) {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(0.5);
    }
}

// Defined here because the unique_ptr members need the complete Qt types, which the header only
// declares.
TAuftragsBestaetigungVorschau::~TAuftragsBestaetigungVorschau() = default;

void TAuftragsBestaetigungVorschau::Exec()
{
    m_dialog->exec();
}

} // namespace kvr
