/*
 * Loads a shared object from an absolute path and hands back an owner that unloads it on
 * destruction, so an address obtained from Symbol must not be used once that owner is gone.
 */
#include "platform/plugins/pluginlibrary.h"

#include <dlfcn.h>

#include <QFile>

namespace kvr {

std::unique_ptr<IPluginLibrary> TSharedLibrary::Open(const QString& path, QString* error)
{
    // A name without a folder would make dlopen search the library path.
    if (!path.startsWith(QLatin1Char('/'))) {
        if (error)
            *error = QStringLiteral("not a full path");
        return nullptr;
    }
    // Clears any earlier loader error, so the text read after a failure belongs to this dlopen.
    dlerror();
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error) {
            const char* reason = dlerror();
            *error = reason ? QString::fromLocal8Bit(reason) : QString();
        }
        return nullptr;
    }
    return std::unique_ptr<IPluginLibrary>(new TSharedLibrary(handle));
}

TSharedLibrary::~TSharedLibrary()
{
    dlclose(m_handle);
}

void* TSharedLibrary::Symbol(const char* name) const
{
    return dlsym(m_handle, name);
}

} // namespace kvr
