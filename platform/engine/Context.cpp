// Per-device context (see Context.h).
#include "platform/engine/Context.h"

#include "platform/engine/Paths.h"

namespace sf {

namespace {
// Holds the process-wide pointer to the current context and sets up and tears down each context
// around it. A context built while none is current becomes the current one. Teardown runs in a
// fixed order: components, services, records, then saving the key/value store.
Context*& CurrentSlot() {
    static Context* current = nullptr;
    return current;
}

std::filesystem::path OrDefault(const std::filesystem::path& p, std::filesystem::path fallback) {
    return p.empty() ? std::move(fallback) : p;
}
}  // namespace

Object* ResolveObject(const Context* context, uint32_t slot, uint32_t generation) {
    return context->world.Resolve(slot, generation);
}

Context::Context(const ContextOptions& options)
    : random(options.seed),
      world(*this),
      scheduler(*this),
      templates(*this),
      scenes(*this),
      prefs(OrDefault(options.configFolder, UserConfigFolder()) / "settings.json", log),
      data(OrDefault(options.dataFolder, UserDataFolder())),
      name_(options.name) {
    log.SetEcho(options.echoLog);
    if (!name_.empty()) log.SetPrefix("[" + name_ + "] ");
    if (!CurrentSlot()) CurrentSlot() = this;
}

Context::~Context() {
    Context* previous = CurrentSlot();
    // OnDestroy code may reach its services through Current(), so the dying context is made
    // current even if another one was.
    CurrentSlot() = this;
    // Components go first, while the services their OnDestroy may use still exist.
    world.DestroyAll();
    world.EndFrame();
    // Services in reverse order of addition.
    subsystems_.clear();
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
        services_.erase(*it);
    records_.clear();
    prefs.Save();
    // Destroying B while A is current gives A back; destroying A itself leaves null, not a
    // dangling pointer.
    CurrentSlot() = previous == this ? nullptr : previous;
}

Context* Context::Current() {
    return CurrentSlot();
}
void Context::SetCurrent(Context* context) {
    CurrentSlot() = context;
}

}  // namespace sf
