#pragma once

// The two message lines under the settings pages and whether OK may be pressed.

#include <QString>

namespace kvr {

/// What the settings dialog checks while the customer types.
struct TConfigValidationInput
{
    bool hasUserPage = false;
    bool userPageActive = false;
    QString name;
    QString street;
    QString country;
    QString zip;
    QString city;
    QString email;
    /// The dealer page's complaint; empty when the dealer is fine or there is no dealer page.
    QString dealerMessage;
};

/// Message 1 is about the address and blocks OK; message 2 is the dealer page's and does not. The second
/// message moves up to the first line when it is the only one.
struct TConfigValidation
{
    QString message1;
    QString message2;

    static TConfigValidation Evaluate(const TConfigValidationInput& input);

    bool OkEnabled() const { return message1.isEmpty(); }
    QString Line1() const { return message1.isEmpty() ? message2 : message1; }
    QString Line2() const { return message1.isEmpty() ? QString() : message2; }
    /// "1." stands before any message, "2." only when both show.
    bool ShowsNumber1() const { return !message1.isEmpty() || !message2.isEmpty(); }
    bool ShowsNumber2() const { return !message1.isEmpty() && !message2.isEmpty(); }
};

} // namespace kvr
