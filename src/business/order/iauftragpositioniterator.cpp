/*
 * Keeps the past-the-end error in one place outside the iterator template.
 */
#include "business/order/iauftragpositioniterator.h"

#include "system/exception.h"

namespace kvr {

void RaiseNoMoreElements()
{
    throw Exception(QStringLiteral("No more elements"));
}

} // namespace kvr
