// cpp-httplib as the system ships it: a compiled library (libcpp-httplib) built
// with TLS, zlib and brotli support. Some of its structs change layout with
// these switches, so every user must see the same ones. Include this instead
// of <httplib.h>, and only from .cpp files.
#pragma once

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif

#include <httplib.h>
