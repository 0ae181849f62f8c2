/*
 * Shows an order's confirmation in a preview and asks before the order is finished unprinted.
 * SetAuftrag clears the printed mark, PrintClick builds and prepares a report, hands its content
 * to the preview and sets the mark, and CheckBeforeDone reads it. The preview and the default
 * report factory are function-local statics, so replacing one affects every instance, while
 * SetReportFactory and SetWine change a single one.
 */
#include "app/kvr/gui/finish/finishconfirmationprint.h"

#include <QApplication>
#include <QCursor>

#include "app/kvr/gui/finish/rptauftragsbestaetigungkvr.h"
#include "gui/confirmation/auftragsbestaetigungvorschau.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

namespace {

TFinishConfirmationPrint::TVorschau& Vorschau()
{
    static TFinishConfirmationPrint::TVorschau vorschau;
    return vorschau;
}

TFinishConfirmationPrint::TReportFactory& DefaultReportFactory()
{
    static TFinishConfirmationPrint::TReportFactory factory;
    return factory;
}

/// The hourglass for as long as it lives.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

// The Wine test is stored, not run, here: CheckBeforeDone evaluates it on each call that finds
// nothing printed. Without a settings instance the answer is no, so the question is asked.
TFinishConfirmationPrint::TFinishConfirmationPrint()
    : m_isWine(
          [] { return TApplicationSettings::HasInstance() && TApplicationSettings::Instance().IsWine(); })
{
}

TFinishConfirmationPrint::~TFinishConfirmationPrint() = default;

void TFinishConfirmationPrint::SetVorschau(TVorschau vorschau)
{
    Vorschau() = std::move(vorschau);
}

void TFinishConfirmationPrint::SetDefaultReportFactory(TReportFactory factory)
{
    DefaultReportFactory() = std::move(factory);
}

void TFinishConfirmationPrint::SetAuftrag(const TAuftrag* auftrag)
{
    m_auftrag = auftrag;
    m_printed = false;
}

void TFinishConfirmationPrint::PrintClick(QWidget* parent)
{
    if (!m_auftrag)
        throw Exception(QStringLiteral("TFinishConfirmationPrint.Print: no order"));
    // Declared outside the block because the preview still needs the report's content after the
    // hourglass is gone.
    std::unique_ptr<TRptAuftragsBestaetigung> report;
    {
        // Ends with the block, before the preview waits for the user, and also when a factory or
        // Prepare throws.
        const TWaitCursor wait;
        if (m_reportFactory)
            report = m_reportFactory();
        else if (DefaultReportFactory())
            report = DefaultReportFactory()();
        else
            report = std::make_unique<TRptAuftragsBestaetigungKvr>();
        report->Prepare(*m_auftrag);
    }
    if (Vorschau()) {
        Vorschau()(report->Inhalt(), parent);
    } else {
        TAuftragsBestaetigungVorschau vorschau(report->Inhalt(), parent);
        vorschau.Exec();
    }
    // An exception above skips this line, so the order still counts as unprinted.
    m_printed = true;
}

void TFinishConfirmationPrint::CheckBeforeDone() const
{
    if (m_printed || m_isWine())
        return;
    if (!AskYesNo(
            QStringLiteral("Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?"), {},
            false))
        throw SilentAbort(QStringLiteral("Bestätigung drucken"));
}

} // namespace kvr
