#pragma once
// What the credential store asks of the desktop keychain module (librwa_keychain.so,
// QtKeychain behind it; see ModuleLoader). The module is loaded by the first read or
// write that reaches the keychain, so a run on memory-only secrets never loads it.
#include <QObject>
#include <QString>

#include <functional>

namespace rwa {

class KeychainBackend {
public:
    enum class Result { Found, NotFound, Failed };
    using ReadDone = std::function<void(Result result, const QString& value)>;

    virtual ~KeychainBackend() = default;
    // Reads the secret `key` of `service`; `done` runs on the main thread, and not at
    // all once `context` is gone.
    virtual void read(const QString& service, const QString& key, QObject* context, ReadDone done) = 0;
    virtual void write(const QString& service, const QString& key, const QString& value) = 0;
    virtual void remove(const QString& service, const QString& key) = 0;
};

// The module's entry: the backend (one per process), made on the first call.
using KeychainEntry = KeychainBackend* (*)();
inline constexpr const char* kKeychainModule = "rwa_keychain";
inline constexpr const char* kKeychainEntry = "rwa_keychain_instance";

} // namespace rwa
