#pragma once

// The characters a book's cover text may hold.

#include <QChar>
#include <QString>

namespace kvr {

/// The cover text rule: the letters A to Z and a to z, the digits, the blank and ! & ' ( ) + - / @.
class TBookletCoverText
{
public:
    TBookletCoverText() = delete;

    static constexpr int MaxLength = 30;

    static bool IsAllowed(QChar c);
    /// Every character of `text` outside the rule, in order.
    static QString InvalidCharacters(const QString& text);
};

} // namespace kvr
