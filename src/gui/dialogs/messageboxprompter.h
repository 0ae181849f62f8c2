#pragma once

// The prompter of the running program: standard message boxes.

#include "system/prompter.h"

namespace kvr {

/// Shows every message in a modal standard message box of its kind, titled with the application's
/// name when the caller gives no title. Line breaks written as CR LF show as one break.
/// The buttons read in German ("Ja", "Nein", "Abbrechen", "OK", ...), whatever the Qt translation.
class TMessageBoxPrompter : public IPrompter
{
public:
    Answer Show(Kind kind, const QString& title, const QString& text, const QList<Answer>& buttons,
                Answer defaultButton) override;
};

} // namespace kvr
