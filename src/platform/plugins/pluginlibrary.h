#pragma once

// A plugin's shared object, loaded for as long as its owner lives.

#include <memory>

#include <QString>

namespace kvr {

/// One loaded plugin library: its exports by name. Destroying it unloads the library.
class IPluginLibrary
{
public:
    virtual ~IPluginLibrary() = default;
    /// The address of the export `name`; null when the library has none.
    virtual void* Symbol(const char* name) const = 0;
};

/// Loads shared objects with dlopen (all symbols resolved at once, none shared with other libraries).
class TSharedLibrary : public IPluginLibrary
{
public:
    /// The library at `path` (a full path, never searched for); null with the loader's reason in
    /// `error` when it cannot be loaded.
    static std::unique_ptr<IPluginLibrary> Open(const QString& path, QString* error = nullptr);

    ~TSharedLibrary() override;
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    void* Symbol(const char* name) const override;

private:
    explicit TSharedLibrary(void* handle) : m_handle(handle) {}

    void* m_handle;
};

} // namespace kvr
