#pragma once

// The print surface of an article.

#include <utility>

#include <QString>

namespace kvr {

/// A print surface. Exactly three instances exist for the whole run; holders keep references and
/// compare them by identity.
class TOberflaeche
{
public:
    TOberflaeche(const TOberflaeche&) = delete;
    TOberflaeche& operator=(const TOberflaeche&) = delete;

    static const TOberflaeche& Keine();
    static const TOberflaeche& Matt();
    static const TOberflaeche& Glanz();

    /// -1, 0 or 1; raises for any other value.
    static const TOberflaeche& FromInteger(int value);
    /// "", "matt" or "glanz" in any case (blanks are not trimmed); raises for any other text.
    static const TOberflaeche& FromString(const QString& text);

    int GetValue() const { return m_value; }
    /// "Matt", "Glanz", or empty for no surface; also the text written to files.
    QString GetDisplayText() const { return m_displayText; }

private:
    TOberflaeche(int value, QString displayText) : m_value(value), m_displayText(std::move(displayText)) {}

    int m_value;
    QString m_displayText;
};

} // namespace kvr
