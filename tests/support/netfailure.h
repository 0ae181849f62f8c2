#pragma once

// Catching the error a network request is expected to raise.

#include <gtest/gtest.h>

#include "platform/net/netexception.h"

namespace kvr::test {

/// Runs `body`, which must raise a NetException, and returns that error (a test failure otherwise).
template <class F> kvr::NetException NetFailure(F&& body)
{
    try {
        body();
    } catch (const kvr::NetException& e) {
        return e;
    }
    ADD_FAILURE() << "no NetException raised";
    return kvr::NetException(kvr::NetException::Kind::Other, QString());
}

} // namespace kvr::test
