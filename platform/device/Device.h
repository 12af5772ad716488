// Facts about the device the game runs on: whether a network is reachable (a non-loopback
// interface is up), the system memory, the platform kind, and quitting. Tests set the facts.
#pragma once

#include <string>

namespace sf {

class Context;

enum class PlatformKind { Desktop, Mobile, Editor };
enum class Reachability { NotReachable, ViaCarrierNetwork, ViaLocalAreaNetwork };

class Device {
public:
    explicit Device(Context& context) : context_(context) {}

    // Asks the system each call unless a test fixed the answer.
    Reachability internetReachability() const;
    int systemMemorySize() const;  // MB
    PlatformKind platform() const { return platform_; }
    bool isMobilePlatform() const { return platform_ == PlatformKind::Mobile; }
    // Ends the game after this frame.
    void Quit();

    // Fixed answers (tests, or a build that knows better).
    void SetPlatform(PlatformKind kind) { platform_ = kind; }
    void FixReachability(Reachability r) {
        fixedReach_ = true;
        reach_ = r;
    }
    void FixMemory(int megabytes) { fixedMemory_ = megabytes; }

    // The system's own answers.
    static Reachability ProbeReachability();
    static int ProbeMemoryMB();

private:
    Context& context_;
    PlatformKind platform_ = PlatformKind::Desktop;
    bool fixedReach_ = false;
    Reachability reach_ = Reachability::NotReachable;
    int fixedMemory_ = -1;
};

}  // namespace sf
