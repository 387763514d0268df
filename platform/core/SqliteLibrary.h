#pragma once
// The SQLite library, loaded by the first database opened rather than with the app.
// It is built to bind all of its 1,600 symbols as it loads, about a quarter of a
// millisecond that every start paid before its first frame for a library no first
// frame needs; the local databases are opened once that frame is out.
//
// Only SqliteDatabase calls SQLite, and only through the table below.
#include <QString>

#include <sqlite3.h>

namespace rwa::sqlitelib {

// The SQLite functions the wrapper calls.
#define RWA_SQLITE_FUNCTIONS(X)                                                                                                  \
    X(open_v2)                                                                                                                   \
    X(close_v2)                                                                                                                  \
    X(errmsg)                                                                                                                    \
    X(errstr)                                                                                                                    \
    X(extended_result_codes)                                                                                                     \
    X(busy_timeout)                                                                                                              \
    X(prepare_v2)                                                                                                                \
    X(finalize)                                                                                                                  \
    X(step)                                                                                                                      \
    X(reset)                                                                                                                     \
    X(clear_bindings)                                                                                                            \
    X(bind_parameter_count)                                                                                                      \
    X(bind_null)                                                                                                                 \
    X(bind_int)                                                                                                                  \
    X(bind_int64)                                                                                                                \
    X(bind_double)                                                                                                               \
    X(bind_text64)                                                                                                               \
    X(bind_blob64)                                                                                                               \
    X(column_count)                                                                                                              \
    X(column_name)                                                                                                               \
    X(column_type)                                                                                                               \
    X(column_text)                                                                                                               \
    X(column_bytes)                                                                                                              \
    X(exec)                                                                                                                      \
    X(free)                                                                                                                      \
    X(changes)

struct Functions {
#define RWA_SQLITE_POINTER(name) decltype(&::sqlite3_##name) name = nullptr;
    RWA_SQLITE_FUNCTIONS(RWA_SQLITE_POINTER)
#undef RWA_SQLITE_POINTER
};

// The system's SQLite library (libsqlite3.so.0, the soname SQLite 3 has always had),
// loaded once by the first call from any thread; nullptr when it cannot be loaded or
// lacks a function, with `why` saying so (every later call gives the same answer).
const Functions* shared(QString* why = nullptr);

// The functions of the library in the file `file`, loaded with the system's loader
// rules (the library folders, not the working folder); nullptr with `why` when it
// cannot be loaded or lacks one of them. The library stays loaded.
const Functions* load(const char* file, QString* why);

} // namespace rwa::sqlitelib
