#pragma once

// The message a piece of code fails with, for tests of error texts.

#include <functional>

#include <QString>

#include "system/exception.h"

namespace kvr::test {

/// The message of the kvr::Exception that `body` raises; "<nothing thrown>" when it completes.
inline QString ThrownMessage(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing thrown>");
}

} // namespace kvr::test
