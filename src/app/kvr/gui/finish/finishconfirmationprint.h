#pragma once

// The order confirmation of an end page: its print button and the question before leaving unprinted.

#include <functional>
#include <memory>

class QWidget;

namespace kvr {

class TAuftrag;
class TRptAuftragsBestaetigung;
struct TAuftragsBestaetigungInhalt;

/// What the edition's end pages share about the order confirmation: its print preview, which counts
/// as printed, and the question before the order ends unprinted.
class TFinishConfirmationPrint
{
public:
    using TVorschau = std::function<void(const TAuftragsBestaetigungInhalt& inhalt, QWidget* parent)>;
    using TReportFactory = std::function<std::unique_ptr<TRptAuftragsBestaetigung>()>;

    TFinishConfirmationPrint();
    ~TFinishConfirmationPrint();

    /// The page shows `auftrag` (not owned): nothing printed yet.
    void SetAuftrag(const TAuftrag* auftrag);
    /// With the hourglass, the edition's confirmation of the order in the print preview over `parent`;
    /// then it counts as printed.
    void PrintClick(QWidget* parent);
    bool Printed() const { return m_printed; }
    /// Unprinted (and not under Wine): "Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem
    /// fortfahren?"; No raises a silent abort, which keeps the page.
    void CheckBeforeDone() const;

    void SetReportFactory(TReportFactory factory) { m_reportFactory = std::move(factory); }
    void SetWine(std::function<bool()> isWine) { m_isWine = std::move(isWine); }
    /// Replace the print preview and the report of every end page (tests); empty ones restore them.
    static void SetVorschau(TVorschau vorschau);
    static void SetDefaultReportFactory(TReportFactory factory);

private:
    const TAuftrag* m_auftrag = nullptr;
    bool m_printed = false;
    TReportFactory m_reportFactory;
    std::function<bool()> m_isWine;
};

} // namespace kvr
