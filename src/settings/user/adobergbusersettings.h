#pragma once

// The state of the Adobe RGB conversion test and its dialogs.

#include <QDomElement>

namespace kvr {

/// The adobergb element of user.xml.
class TAdobeRgbUserSettings
{
public:
    void ReadXml(const QDomElement& adobeRgb);
    void WriteXml(QDomElement& adobeRgb) const;

    /// Tested and passed and not switched off.
    bool IsConversionActive() const { return HasTested && Passed && !Deactivated; }

    bool HasTested = false;
    bool Passed = false;
    bool Deactivated = false;
    bool ImageAddDialogDeactivated = false;
    bool AutofillDialogDeactivated = false;
};

} // namespace kvr
