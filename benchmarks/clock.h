#pragma once

#include <QtGlobal>

#include <chrono>

// The one clock the benchmark and its probe both read, so that moments taken in
// the two processes compare.
inline qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
