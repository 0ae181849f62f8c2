#pragma once

// Starting a program the lab shipped, such as the program's setup.

#include <QString>
#include <QStringList>

namespace kvr {

/// Starts a program file with an argument list and lets it run on its own; tests record instead.
class ISetupLauncher
{
public:
    virtual ~ISetupLauncher() = default;
    /// False when the program could not be started.
    virtual bool Start(const QString& program, const QStringList& arguments) = 0;
};

/// Starts the program detached, in its own folder, without a shell.
class TDetachedSetupLauncher : public ISetupLauncher
{
public:
    bool Start(const QString& program, const QStringList& arguments) override;
};

} // namespace kvr
