#pragma once

// The order confirmation of an end page: its print button and the question before leaving unprinted.

namespace kvr {

/// What the edition's end pages share about the order confirmation: printing it (which says it follows
/// with a later version until the print controller exists) and asking before the order ends unprinted.
class TFinishConfirmationPrint
{
public:
    /// A new end page: nothing printed yet.
    void Reset() { m_printed = false; }
    void PrintClick();
    bool Printed() const { return m_printed; }
    /// Unprinted: "Die Bestätigung wurde noch nicht gedruckt. Wollen Sie trotzdem fortfahren?"; No raises a
    /// silent abort, which keeps the page.
    void CheckBeforeDone() const;

private:
    bool m_printed = false;
};

} // namespace kvr
