#pragma once

// The message a piece of code fails with, for tests of error texts.

#include <functional>

#include <QString>
#include <QStringList>

#include "system/exception.h"

namespace kvr::test {

/// What ThrownMessage and ThrownContext answer when the code completes without raising.
inline const QString kNothingThrown = QStringLiteral("<nothing thrown>");

/// The message of the kvr::Exception that `body` raises; kNothingThrown when it completes.
inline QString ThrownMessage(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Exception& e) {
        return e.Message();
    }
    return kNothingThrown;
}

/// The message of the ApplicationException that `body` raises followed by its context lines, joined
/// by " | "; kNothingThrown when it completes.
inline QString ThrownContext(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ApplicationException& e) {
        QStringList texts{e.Message()};
        for (const auto& line : e.Context())
            texts << line.text;
        return texts.join(QStringLiteral(" | "));
    }
    return kNothingThrown;
}

} // namespace kvr::test
