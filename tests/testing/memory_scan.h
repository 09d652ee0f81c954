#pragma once

#include <QByteArray>

#include <cstddef>

// Counts where a secret stands in this process's own memory, read through /proc/self/mem region
// by region as /proc/self/maps lists them. The secret is given masked (each byte XOR `mask`), so
// that the search itself holds no plain copy of it and finds only the program's.
namespace tsn::testing {

std::size_t countInOwnMemory(const QByteArray& maskedSecret, char mask);

} // namespace tsn::testing
