#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a finding when a property of the reader does not hold.
inline void fuzzCheck(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
