#include "app/kvr/gui/settingsdialog/configvalidation.h"

#include "system/stringtools.h"

namespace kvr {

TConfigValidation TConfigValidation::Evaluate(const TConfigValidationInput& input)
{
    TConfigValidation result;
    if (input.hasUserPage) {
        const QString email = input.email.trimmed();
        bool incomplete = false;
        for (const QString* field : {&input.name, &input.street, &input.zip, &input.country, &input.city})
            incomplete = incomplete || field->trimmed().isEmpty();
        // An address without e-mail is not needed (offline use), so it is only asked for where it shows.
        if (incomplete && (!input.email.isEmpty() || input.userPageActive))
            result.message1 = QStringLiteral("Bitte geben Sie Ihre vollständige Adresse ein.");
        else if (!email.isEmpty() && !TStringTools::IsValidEmail(email))
            result.message1 =
                QStringLiteral("Die E-Mail-Adresse ist nicht gültig. Bitte überprüfen Sie Ihre Eingabe.");
    }
    result.message2 = input.dealerMessage;
    return result;
}

} // namespace kvr
