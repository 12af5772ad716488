// Device facts (see Device.h), read from the system through POSIX calls.
#include "platform/device/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include "platform/engine/Context.h"

namespace sf {

// Answers from a fixed value when one was set, and otherwise probes the system anew on each call.
// Quit just logs and raises a flag on the context, so the code that called it runs on.
Reachability Device::internetReachability() const {
    return fixedReach_ ? reach_ : ProbeReachability();
}

int Device::systemMemorySize() const {
    // Zero is a valid fixed answer; only a negative value means ask the system.
    return fixedMemory_ >= 0 ? fixedMemory_ : ProbeMemoryMB();
}

void Device::Quit() {
    context_.log.Info("Quit requested");
    context_.quitRequested = true;
}

Reachability Device::ProbeReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface without an address is listed with a null pointer.
        if (!a->ifa_addr) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) up = true;
    }
    freeifaddrs(list);
    return up ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}

int Device::ProbeMemoryMB() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow: 4194304 pages of 4096 bytes
    // give 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace sf
