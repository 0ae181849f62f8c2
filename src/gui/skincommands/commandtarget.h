#pragma once

// What a command dispatcher needs of a skinned frame.

#include <vector>

#include <QString>
#include <QStringList>

#include "gui/skincommands/skincommandrepository.h"

namespace kvr {

class TFraCommandDispatcher;

/// A frame whose skin commands reach the dispatchers registered with it, and whose command buttons the
/// dispatchers switch. A frame without a loaded skin ignores states and answers csNormal.
class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;

    virtual void AddCommandDispatcher(TFraCommandDispatcher& dispatcher) = 0;
    virtual void RemoveCommandDispatcher(TFraCommandDispatcher& dispatcher) = 0;
    virtual void SetSkinCommandState(const QString& name, const QStringList& parameters,
                                     const QString& customId, TSkinCommandState state) = 0;
    virtual TSkinCommandState GetSkinCommandState(const QString& name,
                                                  const QStringList& parameters) const = 0;
    /// The frame's bindings whose name begins with `prefix`, ignoring case, in skin order.
    virtual std::vector<const TSkinCommand*> GetSkinCommands(const QString& prefix) const = 0;
};

} // namespace kvr
