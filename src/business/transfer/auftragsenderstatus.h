#pragma once

// The status codes of an order transfer and the modes of the order service.

#include <cstdint>

#include <QString>

namespace kvr {

/// The step an order transfer reports; the finish page turns it into a German line.
enum class TAuftragSenderStatus : std::uint8_t
{
    Verbinden = 0,           ///< connecting to the FTP server (text: host)
    Anlegen = 1,             ///< the order was booked (text: order number)
    KreditKarte = 2,         ///< checking the card payment
    Fortsetzen = 3,          ///< continuing a booked order (text: order number)
    Optimieren = 4,          ///< waiting for the image optimiser (text: file name)
    Uebertragen = 5,         ///< sending a file (text: full path)
    Uebertragungsfehler = 6, ///< one attempt to send a file failed
    NeuerVersuch = 7,        ///< another attempt (text: attempt number)
    Nachsenden = 8,          ///< the server check found missing or wrong files
    Fehlend = 9,             ///< files still missing after the resend round (text: count)
    BestellungSenden = 10,   ///< sending the order description
    Erfolgreich = 11,        ///< the order was completed
    Abgebrochen = 12,        ///< ended by a cancel
    Fehler = 13,             ///< ended by an error (text: the error)
};

/// The modes of the order service; the word is the request's mode value and part of its key.
enum class TAuftragFinishMode : std::uint8_t
{
    Prepare = 0,
    Start = 1,
    Finish = 2,
    Cancel = 3,
};

/// "prepare", "start", "finish", "cancel".
QString FinishModeWord(TAuftragFinishMode mode);

} // namespace kvr
