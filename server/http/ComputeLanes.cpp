// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComputeLanes.h"

namespace sorvex::power {

ComputeLanes::ComputeLanes(int threads, std::chrono::milliseconds allowed, std::chrono::milliseconds slice)
    : allowed_(allowed), slice_(slice), quick_(static_cast<std::size_t>(threads)),
      long_(static_cast<std::size_t>(threads)) {}

void ComputeLanes::stop() {
    stopping_.store(true, std::memory_order_relaxed);
    quick_.stop();
    long_.stop();
    quick_.join();
    long_.join();
}

} // namespace sorvex::power
