// The message lines of the settings dialog and when they block OK.
#include <gtest/gtest.h>

#include "app/kvr/gui/settingsdialog/configvalidation.h"

namespace kvr {
namespace {

const QString kAddress = QStringLiteral("Bitte geben Sie Ihre vollständige Adresse ein.");
const QString kEmail =
    QStringLiteral("Die E-Mail-Adresse ist nicht gültig. Bitte überprüfen Sie Ihre Eingabe.");
const QString kDealer = QStringLiteral("Bitte wählen Sie einen Händler in Ihrer Nähe.");

// The valid starting point for each case. The dealer message and userPageActive keep their
// defaults, so the address page counts as not in front unless a case says so.
TConfigValidationInput Complete()
{
    TConfigValidationInput input;
    input.hasUserPage = true;
    input.name = QStringLiteral("Anna Berger");
    input.street = QStringLiteral("Landstraße 12");
    input.country = QStringLiteral("A");
    input.zip = QStringLiteral("4020");
    input.city = QStringLiteral("Linz");
    input.email = QStringLiteral("anna@example.at");
    return input;
}

TEST(ConfigValidationTest, TheMessagesAndTheirLines)
{
    struct Case
    {
        const char* what;
        std::function<void(TConfigValidationInput&)> change;
        QString line1;
        QString line2;
        bool ok;
    };
    const Case cases[] = {
        {"complete", [](TConfigValidationInput&) {}, QString(), QString(), true},
        {"no street, no e-mail, another page",
         [](TConfigValidationInput& i) {
             // With the e-mail empty too, the gap is tolerated while another page is in front; the
             // next case has the same gaps on the address page and blocks OK.
             i.street.clear();
             i.email.clear();
         },
         QString(), QString(), true},
        {"no street, no e-mail, on the address page",
         [](TConfigValidationInput& i) {
             // Blanks count as empty.
             i.street = QStringLiteral("  ");
             i.email.clear();
             i.userPageActive = true;
         },
         kAddress, QString(), false},
        {"no city with an e-mail", [](TConfigValidationInput& i) { i.city = QStringLiteral(" "); }, kAddress,
         QString(), false},
        {"invalid e-mail", [](TConfigValidationInput& i) { i.email = QStringLiteral("anna@"); }, kEmail,
         QString(), false},
        {"e-mail with blanks around it",
         [](TConfigValidationInput& i) { i.email = QStringLiteral(" anna@example.at "); }, QString(),
         QString(), true},
        {"only the dealer", [](TConfigValidationInput& i) { i.dealerMessage = kDealer; }, kDealer, QString(),
         true},
        {"address and dealer",
         [](TConfigValidationInput& i) {
             i.name.clear();
             i.dealerMessage = kDealer;
         },
         kAddress, kDealer, false},
        {"no address page",
         [](TConfigValidationInput& i) {
             // Without a user page the missing name is ignored, even with userPageActive set.
             i.hasUserPage = false;
             i.name.clear();
             i.userPageActive = true;
         },
         QString(), QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per row, so one case's change cannot reach the next.
        TConfigValidationInput input = Complete();
        c.change(input);
        const TConfigValidation v = TConfigValidation::Evaluate(input);
        EXPECT_EQ(v.Line1(), c.line1);
        EXPECT_EQ(v.Line2(), c.line2);
        EXPECT_EQ(v.OkEnabled(), c.ok);
        EXPECT_EQ(v.ShowsNumber1(), !c.line1.isEmpty());
        EXPECT_EQ(v.ShowsNumber2(), !c.line2.isEmpty());
    }
}

} // namespace
} // namespace kvr
